#include "xps/printschema/PrintTicketFunctionOption.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "utility/StringUtility.h"
#include "xps/printschema/PrintTicketHandler.h"

using Microsoft::WRL::ComPtr;

namespace base::xps::printschema
{
namespace
{

constexpr wchar_t kPrintTicketRoot[] = L"PrintTicket";

// The name of the option selected under the feature in that option kind, or a failed HRESULT.
HRESULT SelectedOptionName(PrintTicketHandler& handler, const Qname& feature, int optionKind, ATL::CComBSTR& name)
{
    return handler.GetOptionName(ATL::CComBSTR(feature.name.c_str()), &name, feature.kind, optionKind);
}

}  // namespace

void WithTicketHandler(IXMLDOMDocument2* pPrintTicket, const std::function<void(PrintTicketHandler&)>& work)
{
    PrintTicketHandler handler(pPrintTicket);
    work(handler);
}

bool FindSelectedOption(PrintTicketHandler& handler, const std::vector<Qname>& features,
                        const std::set<int>& optionKinds, Qname& feature, Qname& option)
{
    for (const Qname& candidate : features)
    {
        for (const int optionKind : optionKinds)
        {
            ATL::CComBSTR name;
            if (SUCCEEDED(SelectedOptionName(handler, candidate, optionKind, name)))
            {
                feature = candidate;
                option = Qname{optionKind, name.c_str()};
                return true;
            }
        }
    }
    return false;
}

bool HasSelectedOption(PrintTicketHandler& handler, const std::vector<Qname>& features,
                       const std::set<int>& optionKinds)
{
    for (const Qname& candidate : features)
    {
        for (const int optionKind : optionKinds)
        {
            ATL::CComBSTR name;
            if (SUCCEEDED(SelectedOptionName(handler, candidate, optionKind, name)))
            {
                return true;
            }
        }
    }
    return false;
}

void RemoveFeatures(PrintTicketHandler& handler, const std::vector<Qname>& features)
{
    for (const Qname& feature : features)
    {
        if (FAILED(handler.RemoveFeature(ATL::CComBSTR(feature.name.c_str()), feature.kind)))
        {
            return;
        }
    }
}

void ReplaceFeature(PrintTicketHandler& handler, const Qname& feature, const Qname& option,
                    const std::function<void(IXMLDOMElement*)>& writeProperties)
{
    const ATL::CComBSTR featureName(feature.name.c_str());
    // A ticket without the feature answers S_FALSE, which is no failure of the write.
    handler.RemoveFeature(featureName, feature.kind);
    ComPtr<IXMLDOMElement> pFeature;
    ComPtr<IXMLDOMElement> pOption;
    exception::ThrowIfFailed(handler.AddFeatureOption(featureName, ATL::CComBSTR(option.name.c_str()),
                                                      pFeature.ReleaseAndGetAddressOf(),
                                                      pOption.ReleaseAndGetAddressOf(), feature.kind, option.kind));
    writeProperties(pOption.Get());
    exception::ThrowIfFailed(handler.AppendToRoot(ATL::CComBSTR(kPrintTicketRoot), pFeature.Get()));
}

std::string CouldNotBeRead(const Qname& feature, const wchar_t* value)
{
    const auto narrow = [](const wchar_t* text)
    {
        const int size = utility::StringUtility::WideToUtf8(text, nullptr, 0);
        std::string converted(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        utility::StringUtility::WideToUtf8(text, converted.data(), static_cast<int>(converted.size()));
        converted.resize(std::strlen(converted.c_str()));
        return converted;
    };
    return narrow(feature.name.c_str()) + "'s " + narrow(value) + " could not be read";
}

void AddPropertyText(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property, const wchar_t* type,
                     const wchar_t* text)
{
    ComPtr<IXMLDOMElement> pProperty;
    exception::ThrowIfFailed(handler.CreatePropertyWithValue(ATL::CComBSTR(property.name.c_str()), ATL::CComBSTR(type),
                                                             ATL::CComBSTR(text), pProperty.ReleaseAndGetAddressOf(),
                                                             property.kind));
    exception::ThrowIfFailed(pParent->appendChild(pProperty.Get(), nullptr));
}

void AddIntegerPropertyText(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property,
                            const wchar_t* text)
{
    AddPropertyText(handler, pParent, property, L"integer", text);
}

void AddIntegerProperty(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property, int value)
{
    // Room for a sign, ten digits and the terminator.
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%d", value);
    AddIntegerPropertyText(handler, pParent, property, text);
}

void AddIntegerScoredProperty(PrintTicketHandler& handler, IXMLDOMElement* pParent, const wchar_t* name,
                              std::int32_t value)
{
    Microsoft::WRL::ComPtr<IXMLDOMElement> pScoredProperty;
    exception::ThrowIfFailed(
        handler.CreateIntegerScoredProperty(ATL::CComBSTR(name), value, pScoredProperty.ReleaseAndGetAddressOf()));
    exception::ThrowIfFailed(pParent->appendChild(pScoredProperty.Get(), nullptr));
}

}  // namespace base::xps::printschema

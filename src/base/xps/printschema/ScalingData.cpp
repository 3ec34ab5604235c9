#include "xps/printschema/ScalingData.h"

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>
#include <string>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

ScalingFeature::ScalingFeature()
{
    AddQname(KeywordsNamespace, L"PageScaling");
}

ScalingOption::ScalingOption()
{
    AddQname(KeywordsNamespace, L"Custom");
    AddQname(KeywordsNamespace, L"CustomSquare");
    AddQname(KeywordsNamespace, L"FitApplicationBleedSizeToPageImageableSize");
    AddQname(KeywordsNamespace, L"FitApplicationContentSizeToPageImageableSize");
    AddQname(KeywordsNamespace, L"FitApplicationMediaSizeToPageImageableSize");
    AddQname(KeywordsNamespace, L"FitApplicationMediaSizeToPageMediaSize");
    AddQname(KeywordsNamespace, L"None");
    AddQname(KeywordsNamespace, L"FitApplicationImageableSizeToImageableSize");
}

namespace
{

int ReadScoredValue(PrintTicketHandler& handler, const Qname& feature, const wchar_t* name)
{
    int value = 0;
    exception::ThrowIfFailed(
        handler.GetIntegerScoredPropertyValue(ATL::CComBSTR(feature.name.c_str()), ATL::CComBSTR(name), &value,
                                              static_cast<NamespaceKind>(feature.kind)),
        CouldNotBeRead(feature, name));
    return value;
}

bool HasCustomValues(int optionId)
{
    return optionId == ScalingSchema::Custom || optionId == ScalingSchema::CustomSquare;
}

}  // namespace

void ScalingData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    const int optionId = GetOptionId();
    if (!HasCustomValues(optionId))
    {
        m_offsetWidth = 0;
        m_scaleWidth = 0;
        return;
    }
    const int offsetWidth = ReadScoredValue(handler, feature, L"OffsetWidth");
    const int offsetHeight = ReadScoredValue(handler, feature, L"OffsetHeight");
    int scaleWidth = 0;
    int scaleHeight = 0;
    if (optionId == ScalingSchema::Custom)
    {
        scaleWidth = ReadScoredValue(handler, feature, L"ScaleWidth");
        scaleHeight = ReadScoredValue(handler, feature, L"ScaleHeight");
    }
    else
    {
        scaleWidth = ReadScoredValue(handler, feature, L"Scale");
        scaleHeight = scaleWidth;
    }
    m_offsetWidth = offsetWidth;
    m_offsetHeight = offsetHeight;
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
}

void ScalingData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const
{
    const int optionId = GetOptionId();
    if (!HasCustomValues(optionId))
    {
        return;
    }
    WriteValue(handler, pOption, scope, L"OffsetWidth", m_offsetWidth);
    WriteValue(handler, pOption, scope, L"OffsetHeight", m_offsetHeight);
    if (optionId == ScalingSchema::Custom)
    {
        WriteValue(handler, pOption, scope, L"ScaleWidth", m_scaleWidth);
        WriteValue(handler, pOption, scope, L"ScaleHeight", m_scaleHeight);
        return;
    }
    if (m_scaleHeight != m_scaleWidth)
    {
        exception::Fail<std::logic_error>("CustomSquare needs same values of Width and Height.");
    }
    WriteValue(handler, pOption, scope, L"Scale", m_scaleWidth);
}

void ScalingData::WriteValue(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope, const wchar_t* name,
                             int value) const
{
    const std::wstring parameterName = GetFeatureQnameOfScope(scope).name + name;
    Microsoft::WRL::ComPtr<IXMLDOMElement> pParameterRef;
    Microsoft::WRL::ComPtr<IXMLDOMElement> pParameterInit;
    exception::ThrowIfFailed(handler.CreateIntegerParameterInit(ATL::CComBSTR(parameterName.c_str()), value,
                                                                pParameterRef.ReleaseAndGetAddressOf(),
                                                                pParameterInit.ReleaseAndGetAddressOf()));
    Microsoft::WRL::ComPtr<IXMLDOMElement> pScoredProperty;
    exception::ThrowIfFailed(
        handler.CreateScoredProperty(ATL::CComBSTR(name), pScoredProperty.ReleaseAndGetAddressOf()));
    exception::ThrowIfFailed(pScoredProperty->appendChild(pParameterRef.Get(), nullptr));
    exception::ThrowIfFailed(pOption->appendChild(pScoredProperty.Get(), nullptr));
    exception::ThrowIfFailed(handler.AppendToRoot(ATL::CComBSTR(L"PrintTicket"), pParameterInit.Get()));
}

}  // namespace base::xps::printschema

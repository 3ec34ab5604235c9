#include "xps/printschema/InputBinData.h"

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

InputBinFeature::InputBinFeature()
{
    AddQname(KeywordsNamespace, L"JobInputBin");
    AddQname(KeywordsNamespace, L"DocumentInputBin");
    AddQname(KeywordsNamespace, L"PageInputBin");
}

InputBinOption::InputBinOption()
{
    AddQname(KeywordsNamespace, L"AutoSelect");
    AddQname(KeywordsNamespace, L"Manual");
    AddQname(KeywordsNamespace, L"Cassette");
    AddQname(KeywordsNamespace, L"Tractor");
    AddQname(KeywordsNamespace, L"AutoSheetFeeder");
    AddQname(KeywordsNamespace, L"Tray1");
    AddQname(KeywordsNamespace, L"Tray2");
    AddQname(KeywordsNamespace, L"Tray3");
    AddQname(KeywordsNamespace, L"Tray4");
    AddQname(KeywordsNamespace, L"Tray5");
}

InputBinFeedDirection::InputBinFeedDirection()
{
    AddQname(KeywordsNamespace, L"LongEdgeFirst");
    AddQname(KeywordsNamespace, L"ShortEdgeFirst");
}

namespace
{
constexpr wchar_t kFeedDirection[] = L"FeedDirection";
}  // namespace

void InputBinData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    ATL::CComBSTR value;
    const HRESULT hr = handler.GetPropertyValue(ATL::CComBSTR(feature.name.c_str()), ATL::CComBSTR(kFeedDirection),
                                                &value, static_cast<NamespaceKind>(feature.kind), KeywordsNamespace);
    if (SUCCEEDED(hr))
    {
        m_feedDirection = ProcessTable<InputBinFeedDirection>().IndexOf(KeywordsNamespace, value.c_str());
    }
}

void InputBinData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    if (m_feedDirection == kNoFeedDirection)
    {
        return;
    }
    const Qname& direction = ProcessTable<InputBinFeedDirection>().GetQname(m_feedDirection);
    std::wstring text = handler.GetPrefix(KeywordsNamespace).c_str();
    text += direction.name;
    Microsoft::WRL::ComPtr<IXMLDOMElement> pProperty;
    exception::ThrowIfFailed(handler.CreatePropertyWithValue(ATL::CComBSTR(kFeedDirection), ATL::CComBSTR(L"QName"),
                                                             ATL::CComBSTR(text.c_str()),
                                                             pProperty.ReleaseAndGetAddressOf(), KeywordsNamespace));
    exception::ThrowIfFailed(pOption->appendChild(pProperty.Get(), nullptr));
}

}  // namespace base::xps::printschema

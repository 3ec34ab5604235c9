#include "xps/printschema/PropertyValueList.h"

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"
#include "xps/printschema/PrintTicketQueryBuilder.h"

using Microsoft::WRL::ComPtr;

namespace base::xps::printschema
{

void ReadPropertyValueList(PrintTicketHandler& handler, const Qname& feature, const Qname& property,
                           std::vector<std::wstring>& list, std::source_location where)
{
    const auto check = [&](HRESULT hr) { exception::ThrowIfFailed(hr, where); };
    list.clear();

    PrintTicketQueryBuilder query(handler);
    const ATL::CComBSTR featurePrefix = handler.GetPrefix(feature.kind);
    check(query.AddFeature(featurePrefix, ATL::CComBSTR(feature.name.c_str())));
    const ATL::CComBSTR propertyPrefix = handler.GetPrefix(property.kind);
    check(query.AddProperty(propertyPrefix, ATL::CComBSTR(property.name.c_str())));
    const ATL::CComBSTR queryText(query.GetQuery());
    if (!queryText.m_str)
    {
        exception::ThrowIfFailed(E_OUTOFMEMORY, where);
    }

    ComPtr<IXMLDOMNode> pProperty;
    const HRESULT selected = handler.SelectSingleNode(queryText, pProperty.ReleaseAndGetAddressOf());
    check(selected);
    // An absent property is an empty list: the ticket states no media, or no attributes, for it.
    if (selected == S_FALSE || !pProperty)
    {
        return;
    }

    ComPtr<IXMLDOMNodeList> pChildren;
    check(pProperty->get_childNodes(pChildren.ReleaseAndGetAddressOf()));
    long count = 0;
    check(pChildren->get_length(&count));
    for (long index = 0; index < count; ++index)
    {
        ComPtr<IXMLDOMNode> pChild;
        check(pChildren->get_item(index, pChild.ReleaseAndGetAddressOf()));
        ATL::CComBSTR text;
        check(pChild->get_text(&text));
        list.emplace_back(text.c_str());
    }
}

}  // namespace base::xps::printschema

// Small print tickets for the accessor tests, made from markup, and ways to look into them.
#pragma once

#include <string>
#include <vector>

#include <msxml6.h>
#include <wrl/client.h>

namespace keywords_test
{

using Microsoft::WRL::ComPtr;

// A print ticket whose root declares psf, psk, xsi and xsd, around the given elements. The private prefix
// "ns0000" stands only in name attributes, as in the driver's own tickets.
std::wstring TicketMarkup(const std::wstring& body);
ComPtr<IXMLDOMDocument2> LoadDocument(const std::wstring& markup);
inline ComPtr<IXMLDOMDocument2> LoadTicket(const std::wstring& body)
{
    return LoadDocument(TicketMarkup(body));
}

// The document's markup.
std::wstring Xml(IXMLDOMDocument2* pDocument);

// The text of each node that the XPath selects, with psf, psk and xsi bound, in document order; for an
// element that is its name attribute when it has one, else its text.
std::vector<std::wstring> Select(IXMLDOMDocument2* pDocument, const std::wstring& query);

// The local name and name attribute of each child element of the root, in order ("Feature psk:PageMediaSize").
std::vector<std::wstring> RootChildren(IXMLDOMDocument2* pDocument);

}  // namespace keywords_test

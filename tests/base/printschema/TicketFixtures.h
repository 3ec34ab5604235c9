// Small Print Schema documents for the tests, and the calls that load and print them.
#pragma once

#include <string>

#include <msxml6.h>
#include <wrl/client.h>

namespace printschema_testing
{

using Microsoft::WRL::ComPtr;

// The root start tag of a ticket with the four usual prefixes, and the matching end tag. The declarations come
// first, as the DOM writes them.
extern const char kTicketStart[];
extern const char kTicketEnd[];

// A ticket of the given features (markup between the root tags).
std::string Ticket(const std::string& body);

// A document parsed from UTF-8 text; the test fails if it does not parse.
ComPtr<IXMLDOMDocument2> Load(const std::string& text);
// The markup of a node, as get_xml gives it, in UTF-8.
std::string Xml(IXMLDOMNode* node);
std::wstring Wide(const std::string& text);
std::string Narrow(const wchar_t* text);

// The option name of a feature in a ticket, or "" when the feature has none (read with XPath, not the handler).
std::string OptionOf(IXMLDOMDocument2* ticket, const std::string& feature);

}  // namespace printschema_testing

/*
 * Builds small tickets as text, parses them into DOM documents and reads them back as narrow
 * strings, so that tests can compare plain std::string values. Ticket wraps features in the root
 * tags, and Load widens the text and parses it. Xml and OptionOf go the other way through Narrow,
 * which turns a null pointer into an empty string.
 */
#include "TicketFixtures.h"

#include <gtest/gtest.h>

#include <atlbase.h>

#include "xml/XmlUtility.h"

namespace printschema_testing
{

const char kTicketStart[] =
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">";
const char kTicketEnd[] = "</psf:PrintTicket>";

std::string Ticket(const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kTicketStart + body + kTicketEnd;
}

std::wstring Wide(const std::string& text)
{
    // The fixtures are ASCII.
    return std::wstring(text.begin(), text.end());
}

std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (const wchar_t* p = text ? text : L""; *p; ++p)
    {
        narrow += static_cast<char>(*p);
    }
    return narrow;
}

ComPtr<IXMLDOMDocument2> Load(const std::string& text)
{
    ComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(&document, Wide(text));
    return document;
}

std::string Xml(IXMLDOMNode* node)
{
    ATL::CComBSTR xml;
    EXPECT_EQ(node->get_xml(&xml), S_OK);
    return Narrow(xml);
}

std::string OptionOf(IXMLDOMDocument2* ticket, const std::string& feature)
{
    ATL::CComVariant namespaces;
    namespaces.vt = VT_BSTR;
    namespaces.bstrVal =
        SysAllocString(L"xmlns:psf='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework'");
    // XPath takes its prefixes from this property, not from the ticket's own declarations; without
    // it the psf names in the query could not be resolved.
    EXPECT_EQ(ticket->setProperty(ATL::CComBSTR(L"SelectionNamespaces"), namespaces), S_OK);
    ComPtr<IXMLDOMNode> option;
    const std::wstring query = L"/psf:PrintTicket/psf:Feature[@name='" + Wide(feature) + L"']/psf:Option/@name";
    // A query without a match gives S_FALSE, which is no failure code, so the result is compared
    // with S_OK.
    if (ticket->selectSingleNode(ATL::CComBSTR(query.c_str()), &option) != S_OK)
    {
        return "";
    }
    ATL::CComBSTR name;
    option->get_text(&name);
    return Narrow(name);
}

}  // namespace printschema_testing

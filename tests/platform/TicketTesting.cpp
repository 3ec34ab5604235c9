#include "TicketTesting.h"

#include <libxml/parser.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

namespace tickettesting
{
namespace
{

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

std::string Utf8(const wchar_t* text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<char32_t>(text[i]);
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '?';
        }
    }
    return out;
}

}  // namespace

std::string Ticket(const std::string& entries, const std::string& extraDeclarations)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"\n"
           "    xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\"\n"
           "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "    xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" " +
           extraDeclarations + " version=\"1\">\n" + entries + "</psf:PrintTicket>\n";
}

std::string Feature(const std::string& name, const std::string& option, const std::string& content)
{
    return "  <psf:Feature name=\"" + name + "\">\n    <psf:Option name=\"" + option + "\">" + content +
           "</psf:Option>\n  </psf:Feature>\n";
}

ComPtr<IStream> StreamOver(const std::string& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

std::string Contents(IStream* stream)
{
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    std::string bytes;
    char chunk[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
    {
        bytes.append(chunk, read);
    }
    return bytes;
}

ReadBack::ReadBack(const std::string& text)
    : m_document(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS))
{
}

ReadBack::~ReadBack()
{
    xmlFreeDoc(m_document);
}

std::vector<std::string> ReadBack::All(const std::string& query) const
{
    std::vector<std::string> values;
    if (!m_document)
    {
        return values;
    }
    xmlXPathContext* context = xmlXPathNewContext(m_document);
    xmlXPathRegisterNs(context, Xml("psf"),
                       Xml("http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"));
    xmlXPathRegisterNs(context, Xml("psk"),
                       Xml("http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"));
    xmlXPathRegisterNs(context, Xml("xsi"), Xml("http://www.w3.org/2001/XMLSchema-instance"));
    xmlXPathRegisterNs(context, Xml("xsd"), Xml("http://www.w3.org/2001/XMLSchema"));
    xmlXPathObject* result = xmlXPathEvalExpression(Xml(query.c_str()), context);
    EXPECT_NE(result, nullptr) << query;
    if (result && result->nodesetval)
    {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        {
            xmlChar* value = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            values.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
            xmlFree(value);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return values;
}

std::string ReadBack::First(const std::string& query) const
{
    const std::vector<std::string> values = All(query);
    return values.empty() ? std::string() : values.front();
}

std::string ReadBack::NamespaceOfName(const std::string& query, const std::string& qualifiedName) const
{
    xmlXPathContext* context = xmlXPathNewContext(m_document);
    xmlXPathRegisterNs(context, Xml("psf"),
                       Xml("http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"));
    xmlXPathObject* result = xmlXPathEvalExpression(Xml(query.c_str()), context);
    std::string uri;
    if (result && result->nodesetval && result->nodesetval->nodeNr > 0)
    {
        const std::string prefix = qualifiedName.substr(0, qualifiedName.find(':'));
        if (const xmlNs* ns = xmlSearchNs(m_document, result->nodesetval->nodeTab[0], Xml(prefix.c_str())))
        {
            uri = reinterpret_cast<const char*>(ns->href);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return uri;
}

std::vector<std::string> EntriesOf(const ReadBack& ticket)
{
    std::vector<std::string> entries;
    for (xmlNode* entry = xmlDocGetRootElement(ticket.Document())->children; entry; entry = entry->next)
    {
        if (entry->type != XML_ELEMENT_NODE)
        {
            continue;
        }
        xmlChar* name = xmlGetNoNsProp(entry, Xml("name"));
        std::string text = name ? reinterpret_cast<const char*>(name) : "";
        xmlFree(name);
        for (xmlNode* child = entry->children; child; child = child->next)
        {
            if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, Xml("Option")))
            {
                xmlChar* option = xmlGetNoNsProp(child, Xml("name"));
                text += std::string("=") + (option ? reinterpret_cast<const char*>(option) : "");
                xmlFree(option);
            }
        }
        entries.push_back(text);
    }
    return entries;
}

OpenProvider::OpenProvider(const wchar_t* printer)
{
    EXPECT_EQ(PTOpenProvider(printer, 1, &m_provider), S_OK);
}

OpenProvider::~OpenProvider()
{
    EXPECT_EQ(PTCloseProvider(m_provider), S_OK);
}

std::string Message::Text() const
{
    return m_text ? Utf8(m_text, SysStringLen(m_text)) : std::string();
}

}  // namespace tickettesting

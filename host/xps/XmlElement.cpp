/*
 * Turns the bytes of an XML part into a tree of XmlElement values that holds nothing of libxml2's
 * once ParseXml returns. ParseXml has libxml2 build its own document in memory, turns away one
 * with a DTD or without a root, and hands the root to Convert, which copies names, unqualified
 * attributes and child elements recursively. Text between elements and comments are dropped. A
 * fault in the markup leaves as a PackageError that begins with the part's name.
 */
#include "xps/XmlElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <algorithm>
#include <memory>
#include <mutex>

#include "xps/Limits.h"
#include "xps/PackageError.h"
#include "xps/QuietXmlErrors.h"

namespace host::xps
{
namespace
{

std::string Text(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}

XmlElement Convert(const xmlNode* node, int depth, const std::string& partName)
{
    // ParseXml passes the root as depth 1, so exactly kMaxXmlDepth levels pass and one more
    // throws. This also bounds the recursion below.
    if (depth > kMaxXmlDepth)
    {
        throw PackageError(partName + ": elements nest deeper than " + std::to_string(kMaxXmlDepth));
    }
    XmlElement element;
    element.localName = Text(node->name);
    element.namespaceUri = node->ns ? Text(node->ns->href) : "";
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
    {
        // A prefixed attribute such as xml:lang is left out, so the bare local name is enough of a
        // key for Attribute().
        if (attribute->ns)
        {
            continue;
        }
        // The value may be split over several nodes; libxml2 joins them into a string that must be
        // freed here. A null result becomes "" in Text.
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        element.attributes.emplace_back(Text(attribute->name), Text(value));
        xmlFree(value);
    }
    for (const xmlNode* child = node->children; child; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            element.children.push_back(Convert(child, depth + 1, partName));
        }
    }
    return element;
}

}  // namespace

// The view points into this element and lasts no longer than its attributes do. An attribute that
// is present but empty gives an empty view, not nullopt.
std::optional<std::string_view> XmlElement::Attribute(std::string_view name) const
{
    for (const auto& [key, value] : attributes)
    {
        if (key == name)
        {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

void InitialiseXmlParser()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
}

XmlElement ParseXml(const std::string& bytes, const std::string& partName)
{
    InitialiseXmlParser();

    const QuietXmlErrors quiet;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context)
    {
        throw std::bad_alloc();
    }
    // No network, no entity substitution and no DTD loading: the document is taken as it stands.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options),
        xmlFreeDoc);
    if (!document)
    {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string reason = error && error->message ? error->message : "cannot be parsed";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
        {
            reason.pop_back();
        }
        // Some of libxml2's messages run over two lines ("... indicate encoding !", then the bytes); the job's
        // failure is told in one.
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        throw PackageError(partName + ": not well-formed XML: " + reason +
                           (error ? " (line " + std::to_string(error->line) + ")" : ""));
    }
    if (document->intSubset || document->extSubset)
    {
        throw PackageError(partName + ": a DTD is not allowed");
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root)
    {
        throw PackageError(partName + ": no root element");
    }
    return Convert(root, 1, partName);
}

}  // namespace host::xps

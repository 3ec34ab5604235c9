#include "printticket/TicketValidation.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "printticket/NodeImport.h"

namespace tesklayer::printticket
{
namespace
{

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool IsCopies(const ResolvedName& name)
{
    if (name.namespaceUri != kKeywordsNamespace)
    {
        return false;
    }
    for (const char* parameter : kCopiesParameters)
    {
        if (name.localName == parameter)
        {
            return true;
        }
    }
    return false;
}

// Brings the integer of a copies initialiser's Value into the printer's range; a value that is no integer is left
// for the reader to refuse.
bool ClampCopies(xmlNode* initialiser)
{
    for (xmlNode* value = initialiser->children; value; value = value->next)
    {
        if (!IsElement(value, kFrameworkNamespace, "Value"))
        {
            continue;
        }
        const std::string text = TextOf(value);
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
        {
            return false;
        }
        const auto last = text.find_last_not_of(" \t\r\n");
        std::string_view digits(text.data() + first, last - first + 1);
        const bool negative = digits.front() == '-';
        if (negative || digits.front() == '+')
        {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        {
            return false;
        }
        // A count too long for 64 bits is far above the range all the same.
        long long count = kMaxCopies + 1;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), count).ec != std::errc())
        {
            count = kMaxCopies + 1;
        }
        const long long clamped = negative ? kMinCopies : std::clamp(count, kMinCopies, kMaxCopies);
        if (!negative && clamped == count)
        {
            return false;
        }
        xmlNodeSetContent(value, Xml(std::to_string(clamped).c_str()));
        return true;
    }
    return false;
}

bool IsKnown(const ResolvedName& name, const PrinterSchema& printer)
{
    return name.namespaceUri == kKeywordsNamespace || name.namespaceUri == kFrameworkNamespace ||
           (!printer.namespaceUri.empty() && name.namespaceUri == printer.namespaceUri);
}

// A ticket of the source's entries that the printer knows, written with the driver's namespace under its prefix.
Document KnownEntries(xmlDoc* source, const PrinterSchema& printer, bool& changed)
{
    Document result(xmlNewDoc(Xml("1.0")));
    if (!result)
    {
        throw std::bad_alloc();
    }
    xmlNode* sourceRoot = xmlDocGetRootElement(source);
    xmlNode* root = xmlNewDocNode(result.get(), nullptr, sourceRoot->name, nullptr);
    if (!root)
    {
        throw std::bad_alloc();
    }
    xmlDocSetRootElement(result.get(), root);
    // The source's own prefixes for the Print Schema's namespaces, and the driver's prefix for the driver's
    // namespace alone, whatever the source bound to it.
    for (const xmlNs* ns = sourceRoot->nsDef; ns; ns = ns->next)
    {
        const bool driversPrefix =
            ns->prefix && !printer.prefix.empty() && printer.prefix == reinterpret_cast<const char*>(ns->prefix);
        if (!driversPrefix && ns->href &&
            (xmlStrEqual(ns->href, Xml(kFrameworkNamespace)) || xmlStrEqual(ns->href, Xml(kKeywordsNamespace)) ||
             xmlStrEqual(ns->href, Xml(kXmlSchemaNamespace)) ||
             xmlStrEqual(ns->href, Xml(kXmlSchemaInstanceNamespace))))
        {
            if (!xmlNewNs(root, ns->href, ns->prefix))
            {
                throw std::bad_alloc();
            }
        }
    }
    NodeImporter importer(source, result.get());
    if (!printer.prefix.empty() && !printer.namespaceUri.empty())
    {
        importer.Declare(printer.namespaceUri.c_str(), printer.prefix.c_str(), true);
    }
    xmlSetNs(root, importer.Declare(kFrameworkNamespace, "psf", false));
    for (const xmlAttr* attribute = sourceRoot->properties; attribute; attribute = attribute->next)
    {
        if (!attribute->ns)
        {
            xmlNewProp(root, attribute->name, Xml(TextOf(reinterpret_cast<const xmlNode*>(attribute)).c_str()));
        }
    }
    for (xmlNode* entry = sourceRoot->children; entry; entry = entry->next)
    {
        if (entry->type != XML_ELEMENT_NODE)
        {
            continue;
        }
        if (!IsKnown(NameOf(source, entry), printer))
        {
            changed = true;
            continue;
        }
        xmlAddChild(root, importer.Import(entry));
    }
    return result;
}

}  // namespace

Document ValidateTicket(Document ticket, const PrinterSchema& printer, bool& changed)
{
    changed = false;
    if (printer.known)
    {
        ticket = KnownEntries(ticket.get(), printer, changed);
    }
    for (xmlNode* entry = xmlDocGetRootElement(ticket.get())->children; entry; entry = entry->next)
    {
        if (IsElement(entry, kFrameworkNamespace, "ParameterInit") && IsCopies(NameOf(ticket.get(), entry)) &&
            ClampCopies(entry))
        {
            changed = true;
        }
    }
    return ticket;
}

}  // namespace tesklayer::printticket

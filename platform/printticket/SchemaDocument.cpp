/*
 * Turns bytes into libxml2 trees that the caller owns, and reads names and text back out of them.
 * ParseDocument hooks callbacks into the parser that record what happened in a ParseState, then
 * either throws an ApiFailure based on that record or strips the layout and returns the tree.
 * ParsePrintTicket builds on it and checks the ticket's shape. Strings that libxml2 allocates are
 * copied and freed here, so callers get plain std::string values.
 */
#include "printticket/SchemaDocument.h"

#include <climits>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

namespace tesklayer::printticket
{
namespace
{

struct ContextDeleter
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ContextDeleter>;

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const char* Chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// Set on the parser while it reads a document: a document type declaration stops the parse before its subset is
// read, so that no entity is declared and nothing it names is fetched.
struct ParseState
{
    bool sawDoctype = false;
    // The first error tells what went wrong; the ones after it follow from it.
    std::string firstError;
};

std::string Describe(const xmlError* error)
{
    // libxml2 ends its messages with a line break, which is trimmed because the text is placed
    // inside a longer sentence.
    std::string message = error->message ? error->message : "the document is not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    {
        message.pop_back();
    }
    return "line " + std::to_string(error->line) + ": " + message;
}

void KeepFirstError(void* userData, xmlError* error)
{
    // The parser hands its own context to the callbacks as user data, and _private leads from
    // there to the ParseState. Warnings fall below XML_ERR_ERROR and are not kept.
    auto* state = static_cast<ParseState*>(static_cast<xmlParserCtxt*>(userData)->_private);
    if (state->firstError.empty() && error && error->level >= XML_ERR_ERROR)
    {
        state->firstError = Describe(error);
    }
}

void RefuseDoctype(void* userData, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* context = static_cast<xmlParserCtxt*>(userData);
    static_cast<ParseState*>(context->_private)->sawDoctype = true;
    xmlStopParser(context);
}

// Holds for text nodes alone: a CDATA section is never blank, even if it contains only spaces.
bool IsBlank(const xmlNode* node)
{
    if (node->type != XML_TEXT_NODE || !node->content)
    {
        return false;
    }
    for (const xmlChar* c = node->content; *c; ++c)
    {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
        {
            return false;
        }
    }
    return true;
}

// White space between elements is layout, not content: a Value's text stays as written.
void RemoveLayoutText(xmlNode* element)
{
    // Has to be known before anything is removed, since white space may come before the first
    // element. In "<Value> </Value>" there is no element child, so the space survives as the
    // value.
    bool hasElementChild = false;
    for (xmlNode* child = element->children; child; child = child->next)
    {
        hasElementChild = hasElementChild || child->type == XML_ELEMENT_NODE;
    }
    for (xmlNode* child = element->children; child;)
    {
        // Taken before the child may be freed, because its next pointer is gone afterwards.
        xmlNode* next = child->next;
        if (child->type == XML_ELEMENT_NODE)
        {
            RemoveLayoutText(child);
        }
        else if (hasElementChild && (IsBlank(child) || child->type == XML_COMMENT_NODE || child->type == XML_PI_NODE))
        {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

// Elements of the subtree, the element itself included; counting stops once past `limit`.
std::size_t CountElements(const xmlNode* element, std::size_t limit)
{
    std::size_t count = 1;
    for (const xmlNode* child = element->children; child && count <= limit; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            // The child gets only what is left of the limit, so the result never exceeds limit +
            // 1. With limit 2 and a root of five leaves, the count goes 1, 2, 3 and stops. The
            // loop condition keeps limit - count from wrapping.
            count += CountElements(child, limit - count);
        }
    }
    return count;
}

bool IsEntry(const xmlNode* node)
{
    return IsElement(node, kFrameworkNamespace, "Feature") || IsElement(node, kFrameworkNamespace, "ParameterInit") ||
           IsElement(node, kFrameworkNamespace, "Property");
}

}  // namespace

Document ParseDocument(std::string_view bytes, HRESULT failure, const std::string& what)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    // libxml2 takes the length as an int, so this check has to precede the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        throw ApiFailure(failure, what + " is too large.");
    }
    // libxml2 creates no context for zero bytes, which would otherwise be reported as
    // std::bad_alloc.
    if (bytes.empty())
    {
        throw ApiFailure(failure, what + " is not well-formed XML (the document is empty).");
    }
    ParserContext context(xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (!context)
    {
        throw std::bad_alloc();
    }
    // No network, no entity substitution, no DTD loading, and nothing printed: errors are reported to the caller.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Must live until xmlParseDocument returns, as the callbacks write to it through the context.
    // The handler table changed below belongs to this context, so other parses are unaffected.
    ParseState state;
    context->_private = &state;
    context->sax->internalSubset = RefuseDoctype;
    context->sax->serror = KeepFirstError;
    xmlParseDocument(context.get());
    // Freeing a parser context does not free its document, so ownership moves here before the
    // checks, and the throws below release a partial tree too.
    Document document(context->myDoc);
    context->myDoc = nullptr;
    // Tested first so that the caller hears about the declaration and not about the state in which
    // the stopped parse left the document.
    if (state.sawDoctype)
    {
        throw ApiFailure(failure, what + " has a document type declaration, which is not allowed.");
    }
    if (!context->wellFormed || !document || !xmlDocGetRootElement(document.get()))
    {
        // A document can fail without KeepFirstError having stored anything; the context's last
        // error then supplies the reason.
        const std::string reason = state.firstError.empty() ? Describe(&context->lastError) : state.firstError;
        throw ApiFailure(failure, what + " is not well-formed XML (" + reason + ").");
    }
    RemoveLayoutText(xmlDocGetRootElement(document.get()));
    return document;
}

Document ParsePrintTicket(std::string_view bytes, HRESULT failure, const std::string& what)
{
    Document document = ParseDocument(bytes, failure, what);
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (!IsElement(root, kFrameworkNamespace, "PrintTicket"))
    {
        throw ApiFailure(failure, what + " is not a print ticket: its root element is \"" + Chars(root->name) +
                                      "\", not PrintTicket of the Print Schema framework.");
    }
    // Compared as text, so "1.0" and "01" are refused as well, and a missing attribute is reported
    // as version "".
    const std::string version = AttributeOf(root, "version");
    if (version != "1")
    {
        throw ApiFailure(failure, what + " is not a print ticket of version 1 (version \"" + version + "\").");
    }
    // After this loop the root's children are named entries and nothing else: blank text, comments
    // and processing instructions are dropped, while other text and any CDATA section are refused.
    for (xmlNode* child = root->children; child;)
    {
        xmlNode* next = child->next;
        if (child->type != XML_ELEMENT_NODE)
        {
            // An empty ticket may still hold layout, which RemoveLayoutText leaves to elements with children.
            if ((child->type == XML_TEXT_NODE && !IsBlank(child)) || child->type == XML_CDATA_SECTION_NODE)
            {
                throw ApiFailure(failure, what + " has text between its entries.");
            }
            xmlUnlinkNode(child);
            xmlFreeNode(child);
            child = next;
            continue;
        }
        if (!IsEntry(child))
        {
            throw ApiFailure(failure, what + " has the element \"" + Chars(child->name) + "\" at line " +
                                          std::to_string(xmlGetLineNo(child)) +
                                          ", where only Feature, ParameterInit and Property may stand.");
        }
        if (AttributeOf(child, "name").empty())
        {
            throw ApiFailure(failure, what + " has a " + Chars(child->name) + " without a name at line " +
                                          std::to_string(xmlGetLineNo(child)) + ".");
        }
        child = next;
    }
    return document;
}

void RequireTicketWithinLimit(xmlDoc* ticket, HRESULT failure, const std::string& what)
{
    // The document must have a root, which ParseDocument ensures. Passing the limit in also ends
    // the walk early on a huge ticket, at 4097 elements.
    if (CountElements(xmlDocGetRootElement(ticket), kMaxTicketElements) > kMaxTicketElements)
    {
        throw ApiFailure(failure, what + " has more than " + std::to_string(kMaxTicketElements) + " elements.");
    }
}

std::string Serialize(xmlDoc* document)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document, &text, &size, "UTF-8");
    if (!text)
    {
        throw std::bad_alloc();
    }
    std::string result(Chars(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

std::string TextOf(const xmlNode* node)
{
    // Gathers the text of all descendants, not just the node's own, into a buffer that must be
    // released with xmlFree.
    xmlChar* text = xmlNodeGetContent(node);
    if (!text)
    {
        return {};
    }
    std::string result = Chars(text);
    xmlFree(text);
    return result;
}

std::string AttributeOf(const xmlNode* element, const char* name)
{
    // Finds only attributes without a namespace, so a prefixed "psf:name" does not count as
    // "name". A missing attribute and an empty one look the same to the caller.
    xmlChar* value = xmlGetNoNsProp(element, Xml(name));
    if (!value)
    {
        return {};
    }
    std::string result = Chars(value);
    xmlFree(value);
    return result;
}

bool IsElement(const xmlNode* node, const char* namespaceUri, const char* localName)
{
    // Compares the namespace URI, not the prefix, so a ticket may bind any prefix it likes. A null
    // node or an element without a namespace gives false.
    return node && node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, Xml(namespaceUri)) &&
           xmlStrEqual(node->name, Xml(localName));
}

ResolvedName Resolve(xmlDoc* document, xmlNode* context, std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(':');
    const std::string prefix =
        colon == std::string_view::npos ? std::string() : std::string(qualifiedName.substr(0, colon));
    // A null prefix asks for the default namespace, so an unprefixed name takes it, although XML
    // itself does not do so for attributes. With psk declared, "psk:PageCopies" gives its URI and
    // "PageCopies"; undeclared, it gives "" and the whole "psk:PageCopies".
    const xmlNs* ns = xmlSearchNs(document, context, prefix.empty() ? nullptr : Xml(prefix.c_str()));
    if (!ns)
    {
        return {std::string(), std::string(qualifiedName)};
    }
    return {Chars(ns->href),
            std::string(colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1))};
}

ResolvedName NameOf(xmlDoc* document, xmlNode* element)
{
    // The element itself is the context, so declarations written on it count along with those of
    // its ancestors.
    return Resolve(document, element, AttributeOf(element, "name"));
}

}  // namespace tesklayer::printticket

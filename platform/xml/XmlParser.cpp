/*
 * Parses a document held in memory into a libxml2 tree, or fills a failure record that says why
 * not. While the parser runs, its callbacks write to a state on ParseDocument's stack: one keeps
 * the first error, another notes a document type and stops the parse. ParseDocument reads that
 * state once the parser has returned, then strips blank text from a good tree. The error hooks are
 * set for the length of the parse and removed on the way out.
 */
#include "xml/XmlParser.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <msxml6.h>

#include "xml/XmlLimits.h"

namespace tesklayer::xml
{
namespace
{

// What one parse learned through libxml2's callbacks.
struct ParseState
{
    bool sawDoctype = false;
    bool haveError = false;
    ParseFailure failure;
};

void IgnoreGenericError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

std::string TrimLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    return text;
}

// The line of the parser's current input around its cursor.
std::string CurrentLine(xmlParserCtxtPtr context)
{
    if (!context || !context->input || !context->input->base || !context->input->cur)
    {
        return {};
    }
    const xmlChar* base = context->input->base;
    const xmlChar* end = context->input->end ? context->input->end : context->input->cur;
    // Keeps the cursor within the buffer, so neither scan starts past its end.
    const xmlChar* cur = context->input->cur < end ? context->input->cur : end;
    const xmlChar* start = cur;
    // Both scans stop at a line break or at the buffer's edge, so a line only partly in the buffer
    // comes back cut. A cursor on a line break gives the line that it ends.
    while (start > base && start[-1] != '\n' && start[-1] != '\r')
    {
        --start;
    }
    const xmlChar* stop = cur;
    while (stop < end && *stop != '\n' && *stop != '\r')
    {
        ++stop;
    }
    return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
}

void RecordError(void* userData, xmlErrorPtr error)
{
    auto* state = static_cast<ParseState*>(userData);
    // Warnings lie below XML_ERR_ERROR. The first error is kept, as later ones are often only its
    // consequences.
    if (!error || error->level < XML_ERR_ERROR || state->haveError)
    {
        return;
    }
    state->haveError = true;
    ParseFailure& failure = state->failure;
    failure.code = error->code == XML_ERR_DOCUMENT_EMPTY ? XML_E_EMPTY_DOCUMENT : XML_E_PARSE_FAILED;
    failure.reason = TrimLineEnd(error->message ? error->message : "malformed markup");
    failure.line = error->line;
    // For a parser error, libxml2 puts the column in int2.
    failure.linePosition = error->int2;
    auto* context = static_cast<xmlParserCtxtPtr>(error->ctxt);
    failure.sourceText = CurrentLine(context);
    if (context && context->input && context->input->cur && context->input->base)
    {
        // consumed counts what the input has already dropped from its buffer: 4000 dropped and a
        // cursor 25 past base give position 4025.
        failure.filePosition =
            static_cast<long>(context->input->consumed) + static_cast<long>(context->input->cur - context->input->base);
    }
}

// A document type declaration stops the parse: its entities could expand without bound or name outside files.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // ParseDocument puts the state in _private before the parse starts; without it this would
    // write through null.
    auto* state = static_cast<ParseState*>(parser->_private);
    state->sawDoctype = true;
    xmlStopParser(parser);
}

bool IsWhiteSpace(const xmlChar* text)
{
    for (const xmlChar* p = text; p && *p; ++p)
    {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
        {
            return false;
        }
    }
    return true;
}

}  // namespace

void InitializeLibrary()
{
    // call_once makes other threads that arrive during the first call wait until the setup is
    // done.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QuietErrors::QuietErrors()
{
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
}

// Goes back to libxml2's defaults, not to the hooks that stood before, so these objects must not
// be nested on one thread. It also removes the RecordError hook set in ParseDocument.
QuietErrors::~QuietErrors()
{
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
}

xmlDocPtr ParseDocument(std::string_view bytes, bool isUtf8Text, const std::string& url, ParseFailure& failure)
{
    InitializeLibrary();
    failure = ParseFailure{};
    failure.url = url;
    // This limit, 67,108,864 bytes, also keeps the cast of the size to int below in range.
    if (bytes.size() > kMaxDocumentBytes)
    {
        failure.code = XML_E_PARSE_FAILED;
        failure.reason = "The document is longer than the layer reads.";
        return nullptr;
    }

    if (bytes.empty())
    {
        failure.code = XML_E_EMPTY_DOCUMENT;
        failure.reason = "The document is empty.";
        failure.line = 1;
        failure.linePosition = 1;
        return nullptr;
    }

    ParseState state;
    // Set here too, since a recorded error replaces the caller's whole record.
    state.failure.url = url;
    // Declared after state, so its destructor unhooks RecordError before the state it writes to is
    // gone.
    QuietErrors quiet;
    // Must follow QuietErrors, whose constructor sets the silent hook that this replaces.
    xmlSetStructuredErrorFunc(&state, RecordError);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
    {
        failure.code = E_OUTOFMEMORY;
        failure.reason = "Out of memory.";
        return nullptr;
    }
    context->_private = &state;
    context->sax->internalSubset = RefuseDoctype;
    int options = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOWARNING;
    if (isUtf8Text)
    {
        // Otherwise a declaration naming another encoding could override the UTF-8 passed below.
        options |= XML_PARSE_IGNORE_ENC;
    }
    xmlDocPtr document =
        xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), url.empty() ? nullptr : url.c_str(),
                          isUtf8Text ? "UTF-8" : nullptr, options);
    // Both values are copied out before the context is freed, as its input goes with it.
    const bool wellFormed = context->wellFormed != 0;
    const long doctypeLine = context->input ? context->input->line : 0;
    xmlFreeParserCtxt(context);

    // Tested before the general failure so that the DTD gets its own code. Any tree handed back
    // after the stop must still be freed.
    if (state.sawDoctype)
    {
        if (document)
        {
            xmlFreeDoc(document);
        }
        failure.code = XML_E_DTD_PROHIBITED;
        failure.reason = "A document type declaration (DTD) is prohibited.";
        failure.line = doctypeLine;
        return nullptr;
    }
    // haveError also refuses what libxml2 still counts as well-formed, such as an undeclared
    // namespace prefix, which it reports as an error but not a fatal one.
    if (!document || !wellFormed || state.haveError)
    {
        if (document)
        {
            xmlFreeDoc(document);
        }
        failure = state.failure;
        // With no error recorded the code is still S_OK, and a null return must not carry success.
        if (failure.code == S_OK)
        {
            failure.code = XML_E_PARSE_FAILED;
            failure.reason = "The document did not parse.";
        }
        return nullptr;
    }
    // xmlDoc begins with the same fields as xmlNode, children among them, so the document can be
    // walked as a node.
    StripWhiteSpace(reinterpret_cast<xmlNodePtr>(document));
    return document;
}

// Goes one call deeper per element level. CDATA sections are a node type of their own and stay
// even when blank.
void StripWhiteSpace(xmlNodePtr node)
{
    xmlNodePtr child = node->children;
    while (child)
    {
        // Taken first, because the child may be freed below.
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && IsWhiteSpace(child->content) && xmlNodeGetSpacePreserve(child) != 1)
        {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        else if (child->type == XML_ELEMENT_NODE)
        {
            StripWhiteSpace(child);
        }
        child = next;
    }
}

}  // namespace tesklayer::xml

#include "xml/SaxParse.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "com/LayerObject.h"
#include "xml/SaxAttributes.h"
#include "xml/SaxNamespaces.h"
#include "xml/SaxText.h"
#include "xml/XmlParser.h"

namespace tesklayer::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

// Nothing is fetched, and references are resolved in the values handed over. With the document type declaration
// refused, only the predefined and character references can occur, so resolving them cannot expand anything.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING;

// The locator of one parse; it answers from the parser's position while the parse runs, 0 after it.
class SaxLocator final : public detail::LayerObject<SaxLocator, ISAXLocator>
{
public:
    void Attach(xmlParserCtxtPtr context) { m_context = context; }

    HRESULT STDMETHODCALLTYPE getColumnNumber(int* pnColumn) override
    {
        return Answer(pnColumn, m_context ? xmlSAX2GetColumnNumber(m_context) : 0);
    }
    HRESULT STDMETHODCALLTYPE getLineNumber(int* pnLine) override
    {
        return Answer(pnLine, m_context ? xmlSAX2GetLineNumber(m_context) : 0);
    }
    HRESULT STDMETHODCALLTYPE getPublicId(const wchar_t** ppwchPublicId) override
    {
        return Answer(ppwchPublicId, static_cast<const wchar_t*>(nullptr));
    }
    HRESULT STDMETHODCALLTYPE getSystemId(const wchar_t** ppwchSystemId) override
    {
        return Answer(ppwchSystemId, static_cast<const wchar_t*>(nullptr));
    }

private:
    template <class T>
    static HRESULT Answer(T* out, T value)
    {
        if (!out)
        {
            return E_POINTER;
        }
        *out = value;
        return S_OK;
    }

    xmlParserCtxtPtr m_context = nullptr;
};

// What one parse holds between libxml2's callbacks.
struct ParseRun
{
    SaxSource* source = nullptr;
    xmlParserCtxtPtr context = nullptr;
    ISAXContentHandler* handler = nullptr;
    ComPtr<SaxAttributes> attributes;
    ComPtr<SaxLocator> locator;

    NamespaceScope scope;

    // Reused for every event, so that their storage is allocated once.
    std::wstring uri;
    std::wstring localName;
    std::wstring qualifiedName;
    std::wstring text;

    HRESULT handlerResult = S_OK;
    std::exception_ptr handlerException;
    bool sawDoctype = false;
    bool readFailed = false;
    bool namespaceError = false;
    HRESULT parseError = S_OK;

    bool Stopped() const
    {
        return FAILED(handlerResult) || handlerException || sawDoctype || readFailed || namespaceError;
    }
};

ParseRun& RunOf(void* userData)
{
    return *static_cast<ParseRun*>(userData);
}

// Whether an event's body runs without a handler: the names of elements are checked all the same.
enum class Without
{
    Skip,
    Run,
};

// Runs one event's body, which answers the handler's HRESULT, unless the parse has stopped.
template <Without withoutHandler = Without::Skip, class Body>
void Deliver(void* userData, Body&& body) noexcept
{
    ParseRun& run = RunOf(userData);
    if (run.Stopped() || (!run.handler && withoutHandler == Without::Skip))
    {
        return;
    }
    try
    {
        const HRESULT hr = body(run);
        if (FAILED(hr))
        {
            run.handlerResult = hr;
            xmlStopParser(run.context);
        }
    }
    catch (...)
    {
        run.handlerException = std::current_exception();
        xmlStopParser(run.context);
    }
}

int ReadSource(void* userData, char* buffer, int size) noexcept
{
    ParseRun& run = RunOf(userData);
    if (run.Stopped())
    {
        return -1;
    }
    try
    {
        const int read = run.source->Read(buffer, size);
        if (read < 0)
        {
            run.readFailed = true;
        }
        return read;
    }
    catch (...)
    {
        run.handlerException = std::current_exception();
        return -1;
    }
}

void RecordError(void* userData, xmlErrorPtr error) noexcept
{
    ParseRun& run = RunOf(userData);
    if (!error || error->level < XML_ERR_ERROR || FAILED(run.parseError))
    {
        return;
    }
    run.parseError = error->code == XML_ERR_DOCUMENT_EMPTY ? XML_E_EMPTY_DOCUMENT : XML_E_PARSE_FAILED;
}

// A document type declaration stops the parse: its entities could expand without bound or name outside files.
void RefuseDoctype(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) noexcept
{
    ParseRun& run = RunOf(userData);
    run.sawDoctype = true;
    xmlStopParser(run.context);
}

void StartDocument(void* userData) noexcept
{
    Deliver(userData,
            [](ParseRun& run)
            {
                const HRESULT hr = run.handler->putDocumentLocator(run.locator.Get());
                return FAILED(hr) ? hr : run.handler->startDocument();
            });
}

// A start or end tag that breaks the rules of namespaces stops the parse as malformed markup.
HRESULT RefuseNames(ParseRun& run)
{
    run.namespaceError = true;
    run.parseError = XML_E_PARSE_FAILED;
    xmlStopParser(run.context);
    return S_OK;
}

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view{};
}

// The name of the default declaration, and the start of every prefixed one.
constexpr std::string_view kDefaultDeclaration = "xmlns";
constexpr std::string_view kPrefixedDeclaration = "xmlns:";

// True for a declaration's name; prefix is then what it declares (empty: the default namespace).
bool IsDeclaration(std::string_view name, std::string_view& prefix)
{
    if (name == kDefaultDeclaration)
    {
        prefix = {};
        return true;
    }
    if (name.starts_with(kPrefixedDeclaration))
    {
        prefix = name.substr(kPrefixedDeclaration.size());
        return true;
    }
    return false;
}

// The element's namespace URI and local name in the run's texts; false for a name that does not resolve.
bool ResolveElementName(ParseRun& run, const xmlChar* name)
{
    std::string_view prefix;
    std::string_view local;
    const std::string_view qualified = View(name);
    if (!SplitQualifiedName(qualified, prefix, local))
    {
        return false;
    }
    const std::wstring* uri = run.scope.Find(prefix);
    if (!uri)
    {
        return false;
    }
    run.uri = *uri;
    AssignWide(reinterpret_cast<const xmlChar*>(local.data()), local.size(), run.localName);
    AssignWide(name, run.qualifiedName);
    return true;
}

// Fills the attributes in document order, declarations where they stand; false for a name that does not
// resolve or two that resolve alike.
bool CollectAttributes(ParseRun& run, const xmlChar** pairs)
{
    SaxAttributes& attributes = *run.attributes.Get();
    attributes.Clear();
    for (const xmlChar** pair = pairs; pair && pair[0]; pair += 2)
    {
        const std::string_view qualified = View(pair[0]);
        SaxAttributes::Entry& entry = attributes.Add();
        AssignWide(pair[0], entry.qualifiedName);
        AssignWide(pair[1], entry.value);
        std::string_view prefix;
        std::string_view local;
        if (IsDeclaration(qualified, prefix))
        {
            AssignWide(reinterpret_cast<const xmlChar*>(kXmlnsNamespace.data()), kXmlnsNamespace.size(), entry.uri);
            local = prefix.empty() ? qualified : prefix;
        }
        else
        {
            if (!SplitQualifiedName(qualified, prefix, local))
            {
                return false;
            }
            // An attribute without a prefix is in no namespace, whatever the default.
            const std::wstring* uri = prefix.empty() ? nullptr : run.scope.Find(prefix);
            if (!prefix.empty() && !uri)
            {
                return false;
            }
            entry.uri = uri ? *uri : std::wstring();
        }
        AssignWide(reinterpret_cast<const xmlChar*>(local.data()), local.size(), entry.localName);
    }
    return !attributes.HasRepeatedName();
}

// The declarations of a start tag open the element's scope; false for one that namespaces forbid, such as
// "xmlns:" without a prefix.
bool DeclareNamespaces(ParseRun& run, const xmlChar** pairs)
{
    run.scope.Open();
    for (const xmlChar** pair = pairs; pair && pair[0]; pair += 2)
    {
        const std::string_view name = View(pair[0]);
        std::string_view prefix;
        if (!IsDeclaration(name, prefix))
        {
            continue;
        }
        const bool isDefault = name == kDefaultDeclaration;
        if ((!isDefault && (prefix.empty() || prefix.find(':') != std::string_view::npos)) ||
            !run.scope.Declare(prefix, View(pair[1])))
        {
            return false;
        }
    }
    return true;
}

HRESULT OpenElement(ParseRun& run, const xmlChar* name, const xmlChar** pairs)
{
    if (!DeclareNamespaces(run, pairs) || !CollectAttributes(run, pairs) || !ResolveElementName(run, name))
    {
        return RefuseNames(run);
    }
    if (!run.handler)
    {
        return S_OK;
    }
    std::size_t declaredCount = 0;
    const NamespaceBinding* declared = run.scope.Declared(declaredCount);
    for (std::size_t i = 0; i < declaredCount; ++i)
    {
        const HRESULT hr =
            run.handler->startPrefixMapping(declared[i].widePrefix.c_str(), WideLength(declared[i].widePrefix),
                                            declared[i].uri.c_str(), WideLength(declared[i].uri));
        if (FAILED(hr))
        {
            return hr;
        }
    }
    return run.handler->startElement(run.uri.c_str(), WideLength(run.uri), run.localName.c_str(),
                                     WideLength(run.localName), run.qualifiedName.c_str(),
                                     WideLength(run.qualifiedName), run.attributes.Get());
}

HRESULT CloseElement(ParseRun& run, const xmlChar* name)
{
    // The start tag resolved the same name in the same scope.
    ResolveElementName(run, name);
    HRESULT hr = S_OK;
    if (run.handler)
    {
        hr = run.handler->endElement(run.uri.c_str(), WideLength(run.uri), run.localName.c_str(),
                                     WideLength(run.localName), run.qualifiedName.c_str(),
                                     WideLength(run.qualifiedName));
        // Innermost declaration first, as the scopes close.
        std::size_t declaredCount = 0;
        const NamespaceBinding* declared = run.scope.Declared(declaredCount);
        for (std::size_t i = declaredCount; i > 0 && SUCCEEDED(hr); --i)
        {
            hr = run.handler->endPrefixMapping(declared[i - 1].widePrefix.c_str(),
                                               WideLength(declared[i - 1].widePrefix));
        }
    }
    run.scope.Close();
    return hr;
}

void StartElement(void* userData, const xmlChar* name, const xmlChar** pairs) noexcept
{
    Deliver<Without::Run>(userData, [&](ParseRun& run) { return OpenElement(run, name, pairs); });
}

void EndElement(void* userData, const xmlChar* name) noexcept
{
    Deliver<Without::Run>(userData, [&](ParseRun& run) { return CloseElement(run, name); });
}

void Characters(void* userData, const xmlChar* characters, int length) noexcept
{
    Deliver(userData,
            [&](ParseRun& run)
            {
                AssignWide(characters, static_cast<std::size_t>(length), run.text);
                return run.handler->characters(run.text.c_str(), WideLength(run.text));
            });
}

void ProcessingInstruction(void* userData, const xmlChar* target, const xmlChar* data) noexcept
{
    Deliver(userData,
            [&](ParseRun& run)
            {
                AssignWide(target, run.localName);
                AssignWide(data, run.text);
                return run.handler->processingInstruction(run.localName.c_str(), WideLength(run.localName),
                                                          run.text.c_str(), WideLength(run.text));
            });
}

xmlSAXHandler MakeSaxHandler()
{
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = RefuseDoctype;
    sax.startDocument = StartDocument;
    // The plain element callbacks: they give a start tag's attributes in document order, declarations among
    // them, and the reader resolves the names itself.
    sax.startElement = StartElement;
    sax.endElement = EndElement;
    sax.characters = Characters;
    sax.ignorableWhitespace = Characters;
    sax.cdataBlock = Characters;
    sax.processingInstruction = ProcessingInstruction;
    return sax;
}

}  // namespace

HRESULT RunSaxParse(SaxSource& source, bool isUtf8Text, ISAXContentHandler* handler)
{
    InitializeLibrary();
    ParseRun run;
    run.source = &source;
    run.handler = handler;
    run.attributes = detail::MakeLayerObject<SaxAttributes>();
    run.locator = detail::MakeLayerObject<SaxLocator>();
    if (!run.attributes || !run.locator)
    {
        return E_OUTOFMEMORY;
    }

    // Outside the namespace mode libxml2 reports errors only through the thread's error function.
    QuietErrors quiet;
    xmlSetStructuredErrorFunc(&run, RecordError);
    xmlSAXHandler sax = MakeSaxHandler();
    run.context = xmlCreateIOParserCtxt(&sax, &run, ReadSource, nullptr, &run,
                                        isUtf8Text ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE);
    if (!run.context)
    {
        return E_OUTOFMEMORY;
    }
    // The plain element callbacks, which keep declarations among the attributes, run only outside the parser's
    // namespace mode. Asking for that mode puts libxml2's own tree-building callbacks in place, so ours go back.
    xmlCtxtUseOptions(run.context, kParseOptions | XML_PARSE_SAX1 | (isUtf8Text ? XML_PARSE_IGNORE_ENC : 0));
    run.context->sax->startElement = StartElement;
    run.context->sax->endElement = EndElement;
    run.locator->Attach(run.context);
    xmlParseDocument(run.context);
    const bool wellFormed = run.context->wellFormed != 0;
    run.locator->Attach(nullptr);
    xmlFreeParserCtxt(run.context);
    run.context = nullptr;

    if (run.handlerException)
    {
        std::rethrow_exception(run.handlerException);
    }
    if (FAILED(run.handlerResult))
    {
        return run.handlerResult;
    }
    if (run.sawDoctype)
    {
        return XML_E_DTD_PROHIBITED;
    }
    if (run.readFailed || source.Failed())
    {
        return XML_E_READ_FAILED;
    }
    if (FAILED(run.parseError))
    {
        return run.parseError;
    }
    if (!wellFormed)
    {
        return XML_E_PARSE_FAILED;
    }
    // Outside libxml2 now: the handler's last event may fail or throw straight to the caller.
    return handler ? handler->endDocument() : S_OK;
}

}  // namespace tesklayer::xml

/*
 * Implements the document object, which owns a libxml2 tree and lets COM callers build, load, save
 * and query it. load and loadXML end in LoadBytes, which parses first and then has ReplaceTree
 * swap the tree in; a tree still referenced is set aside instead of freed. save and a deep
 * cloneNode start from Serialize. The create methods make nodes that hang in no tree, so they
 * register them as orphans for the destructor to free. OwnerOf gets from a node to this object
 * through the _private field of its xmlDoc, which must therefore be set before nodes are wrapped.
 */
#include "xml/DomDocument.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include <tesklayer/Host.h>

#include "com/ClassRegistry.h"
#include "xml/DocumentStream.h"
#include "xml/DomCollections.h"
#include "xml/DomParseError.h"
#include "xml/DomTree.h"
#include "xml/XmlLimits.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

bool IsName(BSTR name, const wchar_t* expected)
{
    return name && std::wcscmp(name, expected) == 0;
}

// Searches the subtree for a live wrapper, which shows as a non-null _private. ReplaceTree asks
// before it frees a tree, because a surviving wrapper would be left pointing at freed nodes.
bool HasWrappers(xmlNodePtr node)
{
    if (node->_private)
    {
        return true;
    }
    if (node->type == XML_ELEMENT_NODE)
    {
        // Attributes are linked from properties, not from children, so they need their own walk.
        // The type test guards it because the shorter xmlAttr struct has no properties field.
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        {
            if (HasWrappers(reinterpret_cast<xmlNodePtr>(attribute)))
            {
                return true;
            }
        }
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
    {
        if (HasWrappers(child))
        {
            return true;
        }
    }
    return false;
}

void SkipSpace(const std::string& text, std::size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    {
        ++at;
    }
}

// "xmlns:p='uri' xmlns:q=\"uri\"" as prefix and URI pairs; false when the text is not such a list.
bool ParseSelectionNamespaces(const std::string& text, std::vector<std::pair<std::string, std::string>>& result)
{
    // For xmlns:p='u' the scan passes xmlns to index 5, steps over the colon, collects p, finds =
    // at 7 and the quote at 8, takes u from 9 up to the closing quote at 10 and ends at 11, giving
    // the pair (p, u). Empty or blank text gives true and an empty list. After false the list may
    // hold the pairs read so far, so the caller must drop it.
    result.clear();
    std::size_t at = 0;
    SkipSpace(text, at);
    while (at < text.size())
    {
        if (text.compare(at, 5, "xmlns") != 0)
        {
            return false;
        }
        at += 5;
        std::string prefix;
        if (at < text.size() && text[at] == ':')
        {
            ++at;
            while (at < text.size() && text[at] != '=' && text[at] != ' ' && text[at] != '\t')
            {
                prefix += text[at++];
            }
            // xmlns:='u' is refused here, while plain xmlns='u' skips this branch and is stored
            // with an empty prefix.
            if (prefix.empty())
            {
                return false;
            }
        }
        SkipSpace(text, at);
        if (at >= text.size() || text[at] != '=')
        {
            return false;
        }
        ++at;
        SkipSpace(text, at);
        if (at >= text.size() || (text[at] != '\'' && text[at] != '"'))
        {
            return false;
        }
        const char quote = text[at++];
        const std::size_t end = text.find(quote, at);
        if (end == std::string::npos)
        {
            return false;
        }
        result.emplace_back(prefix, text.substr(at, end - at));
        at = end + 1;
        SkipSpace(text, at);
    }
    return true;
}

// Returns false unless path is a regular file of at most kMaxDocumentBytes that can be read. The
// size is tested before the file is opened, so an oversized one is not pulled into memory.
bool ReadFile(const std::wstring& path, std::string& bytes)
{
    std::error_code error;
    const std::filesystem::path native(NativePath(path));
    if (!std::filesystem::is_regular_file(native, error))
    {
        return false;
    }
    if (std::filesystem::file_size(native, error) > kMaxDocumentBytes || error)
    {
        return false;
    }
    std::ifstream file(native, std::ios::binary);
    if (!file)
    {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Write may take fewer bytes than offered, so the loop continues from the count it reports.
// Cutting the data into pieces also keeps each length within a ULONG. Empty input returns S_OK
// without a call.
HRESULT WriteAll(ISequentialStream* stream, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ULONG written = 0;
        const std::size_t left = bytes.size() - done;
        const ULONG piece = left > kReadChunkBytes ? kReadChunkBytes : static_cast<ULONG>(left);
        const HRESULT hr = stream->Write(bytes.data() + done, piece, &written);
        if (FAILED(hr))
        {
            return hr;
        }
        // A stream that reports success but takes nothing would otherwise keep this loop running
        // forever.
        if (written == 0)
        {
            return STG_E_MEDIUMFULL;
        }
        done += written;
    }
    return S_OK;
}

// Tries IStream, then its base ISequentialStream, which has the Read and Write used here. The
// result is null for a null pointer or an object with neither, and callers turn that into
// E_INVALIDARG.
ComPtr<ISequentialStream> AsStream(IUnknown* unknown)
{
    ComPtr<ISequentialStream> stream;
    if (!unknown)
    {
        return stream;
    }
    ComPtr<IStream> full;
    if (SUCCEEDED(unknown->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&full))))
    {
        stream = full;
        return stream;
    }
    unknown->QueryInterface(__uuidof(ISequentialStream), reinterpret_cast<void**>(&stream));
    return stream;
}

// Takes only plain integer variants and converts nothing else, so a string or a by-reference value
// returns false and leaves kind untouched.
bool NodeTypeOf(const VARIANT& type, long& kind)
{
    switch (type.vt)
    {
        case VT_I4:
        case VT_INT:
            kind = type.lVal;
            return true;
        case VT_UI4:
        case VT_UINT:
            kind = static_cast<long>(type.ulVal);
            return true;
        case VT_I2:
            kind = type.iVal;
            return true;
        case VT_UI1:
            kind = type.bVal;
            return true;
        default:
            return false;
    }
}

}  // namespace

// The void pointer is cast back to NodeBase first because that is the type it was stored as; going
// straight to DomDocument could give a wrong address. Retired trees keep their _private, so their
// nodes still find this object.
DomDocument& OwnerOf(xmlNodePtr node)
{
    return static_cast<DomDocument&>(*static_cast<NodeBase*>(node->doc->_private));
}

DomDocument* DomDocument::Create()
{
    InitializeLibrary();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc)
    {
        return nullptr;
    }
    // If this allocation fails, the constructor has not run and nothing owns doc yet, so it is
    // freed below.
    auto* document = new (std::nothrow) DomDocument(doc);
    if (!document)
    {
        xmlFreeDoc(doc);
    }
    return document;
}

// The null owner marks this node as the document itself. Holding a reference to itself would keep
// its count from reaching zero.
DomDocument::DomDocument(xmlDocPtr doc) : NodeImpl(reinterpret_cast<xmlNodePtr>(doc), nullptr), m_doc(doc) {}

// Each node wrapper holds a reference to its document, so none can still point into the trees
// freed here.
DomDocument::~DomDocument()
{
    // Detached nodes first: freeing a node reads its document.
    for (xmlNodePtr orphan : m_orphans)
    {
        xmlFreeNode(orphan);
    }
    // These records are in no element's declaration list, so freeing the trees does not reach
    // them.
    for (xmlNsPtr ns : m_namespaceRecords)
    {
        xmlFreeNs(ns);
    }
    for (xmlDocPtr doc : m_retired)
    {
        xmlFreeDoc(doc);
    }
    xmlFreeDoc(m_doc);
    // The base destructor looks at m_node->_private when m_node is set, and that memory is already
    // freed.
    m_node = nullptr;
}

void* DomDocument::QueryOther(REFIID riid)
{
    if (riid == __uuidof(IXMLDOMDocument))
    {
        AddRef();
        return static_cast<IXMLDOMDocument*>(this);
    }
    if (riid == __uuidof(IStream) || riid == __uuidof(ISequentialStream))
    {
        IStream* stream = MakeDocumentStream(*this);
        return riid == __uuidof(IStream) ? static_cast<void*>(stream)
                                         : static_cast<void*>(static_cast<ISequentialStream*>(stream));
    }
    return nullptr;
}

void DomDocument::ReplaceTree(xmlDocPtr doc)
{
    doc->_private = static_cast<NodeBase*>(this);
    // A tree that a wrapper or a detached node still points into stays until the document goes.
    bool referenced = false;
    // The scan starts at the children because the document node has its own _private set and would
    // always count as referenced.
    for (xmlNodePtr child = m_doc->children; child && !referenced; child = child->next)
    {
        referenced = HasWrappers(child);
    }
    // An orphan is not among the children, but its doc field still names this tree and is read
    // when the destructor frees it.
    for (xmlNodePtr orphan : m_orphans)
    {
        referenced = referenced || orphan->doc == m_doc;
    }
    if (referenced)
    {
        m_retired.push_back(m_doc);
    }
    else
    {
        xmlFreeDoc(m_doc);
    }
    m_doc = doc;
    m_node = reinterpret_cast<xmlNodePtr>(doc);
}

// The last argument turns formatting off, so no white space is added to the content. libxml2
// allocates the buffer, which is copied and then released with xmlFree.
std::string DomDocument::Serialize() const
{
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &memory, &size, "UTF-8", 0);
    std::string text(reinterpret_cast<const char*>(memory), memory ? static_cast<std::size_t>(size) : 0);
    xmlFree(memory);
    return text;
}

// Parsing finishes before the old tree is touched. When it fails, an empty tree is installed and
// S_FALSE returned; that is a success code, so callers must compare with S_OK instead of using
// SUCCEEDED. If even the empty tree cannot be allocated, the old tree and parse record stay.
HRESULT DomDocument::LoadBytes(std::string_view bytes, bool isUtf8Text, const std::string& url)
{
    ParseFailure failure;
    xmlDocPtr doc = ParseDocument(bytes, isUtf8Text, url, failure);
    if (!doc)
    {
        doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        if (!doc)
        {
            return E_OUTOFMEMORY;
        }
        ReplaceTree(doc);
        m_lastParse = failure;
        return S_FALSE;
    }
    ReplaceTree(doc);
    m_lastParse = failure;
    return S_OK;
}

void DomDocument::FailLoad(HRESULT code, const std::string& reason)
{
    if (xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")))
    {
        ReplaceTree(doc);
    }
    // The whole record is reset, url included, which is why load sets the url after this call.
    m_lastParse = ParseFailure{};
    m_lastParse.code = code;
    m_lastParse.reason = reason;
}

// Dumping the children one by one, not the document, leaves out the XML declaration that Serialize
// writes.
HRESULT STDMETHODCALLTYPE DomDocument::get_xml(BSTR* xml)
{
    std::string text;
    for (xmlNodePtr child = m_doc->children; child; child = child->next)
    {
        xmlBufferPtr buffer = xmlBufferCreate();
        if (!buffer)
        {
            return E_OUTOFMEMORY;
        }
        xmlNodeDump(buffer, m_doc, child, 0, 0);
        text += View(xmlBufferContent(buffer));
        xmlBufferFree(buffer);
    }
    return HandOutText(text, xml);
}

// A shallow clone is an empty document that keeps the selection namespaces. A deep clone goes
// through markup, Serialize and then LoadBytes, so it shares no nodes with the source.
HRESULT STDMETHODCALLTYPE DomDocument::cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone)
{
    if (!clone)
    {
        return E_POINTER;
    }
    *clone = nullptr;
    ComPtr<IXMLDOMDocument2> copy;
    copy.Attach(Create());
    if (!copy)
    {
        return E_OUTOFMEMORY;
    }
    auto* document = static_cast<DomDocument*>(copy.Get());
    document->m_selectionNamespacesText = m_selectionNamespacesText;
    document->m_namespaces = m_namespaces;
    if (deep != VARIANT_FALSE)
    {
        const HRESULT hr = document->LoadBytes(Serialize(), false, "");
        // S_FALSE means the copy came out empty; passed on, it would look like success, so it
        // becomes E_FAIL.
        if (hr != S_OK)
        {
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    return copy.As(clone);
}

HRESULT STDMETHODCALLTYPE DomDocument::get_documentElement(IXMLDOMElement** element)
{
    return HandOutAs(xmlDocGetRootElement(m_doc), element);
}

// The tag name is stored whole with no namespace record: p:a remains the node's name. The new node
// has no parent, so the orphan set keeps track of it.
HRESULT STDMETHODCALLTYPE DomDocument::createElement(BSTR tagName, IXMLDOMElement** element)
{
    if (!element)
    {
        return E_POINTER;
    }
    *element = nullptr;
    if (SysStringLen(tagName) == 0)
    {
        return E_INVALIDARG;
    }
    xmlNodePtr node = xmlNewDocNode(m_doc, nullptr, XmlString(ToUtf8(tagName)), nullptr);
    if (!node)
    {
        return E_OUTOFMEMORY;
    }
    AddOrphan(node);
    return HandOutAs(node, element);
}

HRESULT STDMETHODCALLTYPE DomDocument::createAttribute(BSTR name, IXMLDOMAttribute** attribute)
{
    if (!attribute)
    {
        return E_POINTER;
    }
    *attribute = nullptr;
    if (SysStringLen(name) == 0)
    {
        return E_INVALIDARG;
    }
    xmlAttrPtr node = xmlNewDocProp(m_doc, XmlString(ToUtf8(name)), nullptr);
    if (!node)
    {
        return E_OUTOFMEMORY;
    }
    AddOrphan(reinterpret_cast<xmlNodePtr>(node));
    return HandOutAs(reinterpret_cast<xmlNodePtr>(node), attribute);
}

// With a URI the node gets its local name plus a namespace record; without one it keeps the
// qualified name. Given p:a and urn:x, an element is named a and declares p on itself. Kinds other
// than element, attribute, text and comment return E_INVALIDARG.
HRESULT STDMETHODCALLTYPE DomDocument::createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node)
{
    if (!node)
    {
        return E_POINTER;
    }
    *node = nullptr;
    long kind = 0;
    if (!NodeTypeOf(type, kind))
    {
        return E_INVALIDARG;
    }
    const std::string qualified = ToUtf8(name);
    const std::string uri = ToUtf8(namespaceURI);
    std::string prefix;
    std::string local;
    SplitQualifiedName(qualified, prefix, local);
    xmlNodePtr created = nullptr;
    switch (kind)
    {
        case NODE_ELEMENT:
        {
            if (qualified.empty())
            {
                return E_INVALIDARG;
            }
            created = xmlNewDocNode(m_doc, nullptr, XmlString(uri.empty() ? qualified : local), nullptr);
            if (created && !uri.empty())
            {
                // xmlNewNs links the record into the element's own declarations, so it is freed
                // with the element and needs no KeepNamespace.
                xmlNsPtr ns = xmlNewNs(created, XmlString(uri), prefix.empty() ? nullptr : XmlString(prefix));
                if (!ns)
                {
                    xmlFreeNode(created);
                    return E_OUTOFMEMORY;
                }
                created->ns = ns;
            }
            break;
        }
        case NODE_ATTRIBUTE:
        {
            if (qualified.empty())
            {
                return E_INVALIDARG;
            }
            std::string declared;
            // xmlns and xmlns:p are declarations, so they keep their full name and get no record
            // even when a URI is given.
            const bool isNamespaced = !uri.empty() && !IsDeclarationName(qualified, declared);
            if (isNamespaced && prefix.empty())
            {
                // An attribute in a namespace needs a prefix to say so.
                return E_INVALIDARG;
            }
            auto* attribute = xmlNewDocProp(m_doc, XmlString(isNamespaced ? local : qualified), nullptr);
            created = reinterpret_cast<xmlNodePtr>(attribute);
            if (attribute && isNamespaced)
            {
                // An attribute has no declaration list to hold the record, so it is made
                // unattached and the document keeps it.
                xmlNsPtr own = xmlNewNs(nullptr, XmlString(uri), XmlString(prefix));
                if (!own)
                {
                    xmlFreeProp(attribute);
                    return E_OUTOFMEMORY;
                }
                KeepNamespace(own);
                attribute->ns = own;
            }
            break;
        }
        case NODE_TEXT:
            created = xmlNewDocText(m_doc, reinterpret_cast<const xmlChar*>(""));
            break;
        case NODE_COMMENT:
            created = xmlNewDocComment(m_doc, reinterpret_cast<const xmlChar*>(""));
            break;
        default:
            return E_INVALIDARG;
    }
    if (!created)
    {
        return E_OUTOFMEMORY;
    }
    AddOrphan(created);
    return HandOut(created, node);
}

HRESULT STDMETHODCALLTYPE DomDocument::get_parseError(IXMLDOMParseError** error)
{
    return MakeParseError(m_lastParse, error);
}

HRESULT STDMETHODCALLTYPE DomDocument::get_async(VARIANT_BOOL* isAsync)
{
    if (!isAsync)
    {
        return E_POINTER;
    }
    *isAsync = m_async;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DomDocument::put_async(VARIANT_BOOL isAsync)
{
    // Loads complete before load returns either way.
    m_async = isAsync;
    return S_OK;
}

// Takes a path in a BSTR or a stream object; other variants are refused before the current tree is
// touched. An unreadable file returns S_FALSE and a failing stream its own error code, both after
// FailLoad. isSuccessful starts false, so early returns need not set it.
HRESULT STDMETHODCALLTYPE DomDocument::load(VARIANT source, VARIANT_BOOL* isSuccessful)
{
    if (isSuccessful)
    {
        *isSuccessful = VARIANT_FALSE;
    }
    std::string bytes;
    std::string url;
    if (source.vt == VT_BSTR)
    {
        if (SysStringLen(source.bstrVal) == 0)
        {
            return E_INVALIDARG;
        }
        url = ToUtf8(source.bstrVal);
        if (!ReadFile(std::wstring(source.bstrVal, SysStringLen(source.bstrVal)), bytes))
        {
            FailLoad(XML_E_READ_FAILED, "The system cannot read the file specified.");
            m_lastParse.url = url;
            return S_FALSE;
        }
    }
    else if (source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH)
    {
        ComPtr<ISequentialStream> stream = AsStream(source.punkVal);
        if (!stream)
        {
            return E_INVALIDARG;
        }
        char chunk[kReadChunkBytes];
        for (;;)
        {
            ULONG read = 0;
            const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
            if (FAILED(hr))
            {
                FailLoad(XML_E_READ_FAILED, "The source stream could not be read.");
                return hr;
            }
            // Only a count of zero ends the input; a short read simply goes round again.
            if (read == 0)
            {
                break;
            }
            bytes.append(chunk, read);
            // Stopping here bounds the buffer at the limit plus one chunk, however long the stream
            // is.
            if (bytes.size() > kMaxDocumentBytes)
            {
                break;
            }
        }
    }
    else
    {
        return E_INVALIDARG;
    }
    const HRESULT hr = LoadBytes(bytes, false, url);
    if (isSuccessful)
    {
        *isSuccessful = hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return hr;
}

// The text is UTF-8 after conversion, whatever encoding its XML declaration names, and the true
// flag says so to the parser.
HRESULT STDMETHODCALLTYPE DomDocument::loadXML(BSTR xml, VARIANT_BOOL* isSuccessful)
{
    if (isSuccessful)
    {
        *isSuccessful = VARIANT_FALSE;
    }
    const HRESULT hr = LoadBytes(ToUtf8(xml), true, "");
    if (isSuccessful)
    {
        *isSuccessful = hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE DomDocument::save(VARIANT destination)
{
    const std::string bytes = Serialize();
    if (destination.vt == VT_UNKNOWN || destination.vt == VT_DISPATCH)
    {
        ComPtr<ISequentialStream> stream = AsStream(destination.punkVal);
        if (!stream)
        {
            return E_INVALIDARG;
        }
        return WriteAll(stream.Get(), bytes);
    }
    if (destination.vt == VT_BSTR && SysStringLen(destination.bstrVal) > 0)
    {
        std::ofstream file(NativePath(std::wstring(destination.bstrVal, SysStringLen(destination.bstrVal))),
                           std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // close flushes what is still buffered, so the state is tested afterwards to catch a late
        // write failure.
        file.close();
        return file ? S_OK : E_ACCESSDENIED;
    }
    return E_INVALIDARG;
}

// Only SelectionNamespaces changes state. The other names accept the one value this document works
// with and store nothing, so getProperty answers them with constants.
HRESULT STDMETHODCALLTYPE DomDocument::setProperty(BSTR name, VARIANT value)
{
    if (IsName(name, L"SelectionLanguage"))
    {
        return value.vt == VT_BSTR && value.bstrVal && std::wcscmp(value.bstrVal, L"XPath") == 0 ? S_OK : E_INVALIDARG;
    }
    if (IsName(name, L"SelectionNamespaces"))
    {
        if (value.vt != VT_BSTR)
        {
            return E_INVALIDARG;
        }
        // Parsing into a local list lets a malformed value leave the earlier bindings in place.
        std::vector<std::pair<std::string, std::string>> parsed;
        if (!ParseSelectionNamespaces(ToUtf8(value.bstrVal), parsed))
        {
            return E_INVALIDARG;
        }
        // XPath 1.0 has no default namespace for names in queries.
        std::erase_if(parsed, [](const auto& binding) { return binding.first.empty(); });
        m_namespaces = std::move(parsed);
        // The text is kept as given: after xmlns='a' xmlns:p='b' queries know only p, yet
        // getProperty returns both.
        m_selectionNamespacesText.assign(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
        return S_OK;
    }
    if (IsName(name, L"ProhibitDTD"))
    {
        return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE ? S_OK : E_NOTIMPL;
    }
    if (IsName(name, L"ResolveExternals"))
    {
        return value.vt == VT_BOOL && value.boolVal == VARIANT_FALSE ? S_OK : E_NOTIMPL;
    }
    return E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE DomDocument::getProperty(BSTR name, VARIANT* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    VariantInit(value);
    if (IsName(name, L"SelectionLanguage"))
    {
        return HandOutVariantText("XPath", value);
    }
    if (IsName(name, L"SelectionNamespaces"))
    {
        value->vt = VT_BSTR;
        value->bstrVal =
            SysAllocStringLen(m_selectionNamespacesText.data(), static_cast<UINT>(m_selectionNamespacesText.size()));
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    if (IsName(name, L"ProhibitDTD") || IsName(name, L"ResolveExternals"))
    {
        value->vt = VT_BOOL;
        value->boolVal = IsName(name, L"ProhibitDTD") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    return E_INVALIDARG;
}

// Both DOM classes are this one object: it serves one thread at a time, which is all the system asks of either.
[[maybe_unused]] const bool kDomDocumentRegistered =
    detail::RegisterLayerClass(CLSID_DOMDocument60, &CreateDomDocument);
[[maybe_unused]] const bool kFreeThreadedDomDocumentRegistered =
    detail::RegisterLayerClass(CLSID_FreeThreadedDOMDocument60, &CreateDomDocument);

// QueryInterface adds the caller's reference and the local pointer drops the first one on return,
// so an unsupported riid also destroys the new document.
HRESULT CreateDomDocument(REFIID riid, void** ppv)
{
    ComPtr<IXMLDOMDocument2> document;
    document.Attach(DomDocument::Create());
    if (!document)
    {
        return E_OUTOFMEMORY;
    }
    return document->QueryInterface(riid, ppv);
}

}  // namespace tesklayer::xml

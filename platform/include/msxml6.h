// The XML services of the platform: the DOM document with XPath selection and the SAX reader, created by class
// identifier.
//
// The interfaces keep the platform's names, signatures and results, so that code written against the platform
// compiles unchanged, but they derive from IUnknown: nothing in the system scripts them through IDispatch. They
// declare only what the system calls. Every call that cannot do what is asked fails with an HRESULT.
//
// Documents are UTF-8 or UTF-16. A document with a document type declaration is refused and nothing is ever
// fetched. White space between elements makes no nodes. Namespace declarations are attributes: in the DOM they
// appear, in the order of the start tag's declarations, before a node's other attributes; in SAX events they
// stand where the start tag has them.
//
// Shared types come first, then the DOM, then SAX.
#pragma once

#include "objbase.h"

// ---------------------------------------------------------------------------------------------------------------
// Shared by the DOM and the SAX reader.

// Parse failures. A failed parse reports one of these in IXMLDOMParseError::get_errorCode; a load that did not
// parse returns S_FALSE with VARIANT_FALSE as its success flag.
constexpr HRESULT XML_E_PARSE_FAILED = MakeHresult(0xC00CE500);  // malformed markup; the reason says what
constexpr HRESULT XML_E_DTD_PROHIBITED = MakeHresult(0xC00CE501);
constexpr HRESULT XML_E_EMPTY_DOCUMENT = MakeHresult(0xC00CE502);
constexpr HRESULT XML_E_READ_FAILED = MakeHresult(0xC00CE503);  // the source could not be read
// A DOM operation that would break the tree: a second document element, a node appended below itself, a node
// of a kind its new parent cannot hold.
constexpr HRESULT XML_E_HIERARCHY = MakeHresult(0x80004005);

// ---------------------------------------------------------------------------------------------------------------
// The DOM.

enum DOMNodeType
{
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMParseError;

struct IXMLDOMNode : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
    // VT_BSTR for attributes, text, comments and processing instructions; VT_NULL for other nodes.
    virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
    // S_FALSE and null for a node without a parent (attributes never have one).
    virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** childList) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** firstChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** lastChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** previousSibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** nextSibling) = 0;
    // S_FALSE and null for nodes that cannot have attributes (all but elements).
    virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributeMap) = 0;
    // The removed child, which stays usable and may be appended elsewhere.
    virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
    // Moves newChild to the end of this node's children, also from another document. outNewChild may be null.
    virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** document) = 0;
    // An unattached copy in the same document; deep copies the whole subtree.
    virtual HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) = 0;
    // The concatenated text of the node and its descendants.
    virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
    // Replaces the node's children (or an attribute's value) with the text.
    virtual HRESULT STDMETHODCALLTYPE put_text(BSTR text) = 0;
    // The node's text as a VT_BSTR: no node of the system carries a data type.
    virtual HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* typedValue) = 0;
    // The markup of the node and its descendants.
    virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* xmlString) = 0;
    // XPath 1.0 from this node, with the prefixes bound by the document's "SelectionNamespaces". The list is a
    // snapshot in document order.
    virtual HRESULT STDMETHODCALLTYPE selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) = 0;
    // The first match in document order; S_FALSE and null when nothing matches.
    virtual HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* namespaceURI) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* baseName) = 0;

protected:
    ~IXMLDOMNode() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMNode);

struct IXMLDOMNodeList : IUnknown
{
    // S_FALSE and null for an index outside the list.
    virtual HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(long* listLength) = 0;
    // The item at the list's cursor, which then moves on; S_FALSE and null past the end.
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;

protected:
    ~IXMLDOMNodeList() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMNodeList);

// The attributes of an element, namespace declarations first. It follows the element: an attribute set or
// removed through the element shows in a map obtained before.
struct IXMLDOMNamedNodeMap : IUnknown
{
    // By qualified name ("name", "xmlns:psf"); S_FALSE and null when there is none.
    virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    // Sets an attribute node, replacing one of the same qualified name. An attribute named "xmlns" or
    // "xmlns:prefix" declares that prefix on the element.
    virtual HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(long* listLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;

protected:
    ~IXMLDOMNamedNodeMap() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMNamedNodeMap);

struct IXMLDOMAttribute : IXMLDOMNode
{
    virtual HRESULT STDMETHODCALLTYPE get_name(BSTR* attributeName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* attributeValue) = 0;
    // Takes VT_BSTR.
    virtual HRESULT STDMETHODCALLTYPE put_value(VARIANT attributeValue) = 0;

protected:
    ~IXMLDOMAttribute() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMAttribute);

struct IXMLDOMElement : IXMLDOMNode
{
    virtual HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) = 0;
    // VT_BSTR, or VT_NULL with S_FALSE when the element has no such attribute.
    virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
    // attributeNode receives the attribute replaced, or null; it may itself be null.
    virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                                       IXMLDOMAttribute** attributeNode) = 0;

protected:
    ~IXMLDOMElement() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMElement);

struct IXMLDOMParseError : IUnknown
{
    // 0 when the last load parsed.
    virtual HRESULT STDMETHODCALLTYPE get_errorCode(long* errorCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) = 0;
    // The source line on which the error lies.
    virtual HRESULT STDMETHODCALLTYPE get_srcText(BSTR* sourceString) = 0;
    // From 1.
    virtual HRESULT STDMETHODCALLTYPE get_line(long* lineNumber) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_linepos(long* linePosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_filepos(long* filePosition) = 0;

protected:
    ~IXMLDOMParseError() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMParseError);

// A document also answers IStream (and ISequentialStream): each query gives a new stream at the start. Reading it
// gives the document's markup as save writes it; what is written to it replaces the document once the stream is
// sought, committed or released, and a Seek or Commit that finds the written text malformed fails.
struct IXMLDOMDocument : IXMLDOMNode
{
    virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** DOMElement) = 0;
    // An unattached element of that qualified name in no namespace; createNode makes namespaced ones.
    virtual HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
    // Type a VT_I4 (or VT_I2, VT_UI4, VT_INT) DOMNodeType: NODE_ELEMENT or NODE_ATTRIBUTE, of qualified name
    // name in namespaceURI (no namespace when null or empty).
    virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT Type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** errorObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) = 0;
    // Loading is always synchronous; asking for asynchronous loading fails with E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) = 0;
    // From a VT_UNKNOWN holding an IStream or ISequentialStream (read to its end), or a VT_BSTR file path.
    // S_OK and VARIANT_TRUE when it parsed; S_FALSE and VARIANT_FALSE when it did not (see get_parseError), the
    // document then being empty; a failed HRESULT for a bad argument.
    virtual HRESULT STDMETHODCALLTYPE load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
    virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;
    // To a VT_UNKNOWN holding an IStream or ISequentialStream, or a VT_BSTR file path: UTF-8 with an XML
    // declaration.
    virtual HRESULT STDMETHODCALLTYPE save(VARIANT destination) = 0;

protected:
    ~IXMLDOMDocument() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMDocument);

struct IXMLDOMDocument2 : IXMLDOMDocument
{
    // "SelectionLanguage": VT_BSTR "XPath" (the only language). "SelectionNamespaces": VT_BSTR of declarations
    // "xmlns:p='uri' xmlns:q='uri'", the prefixes that queries may use; each setting replaces the last.
    // "ProhibitDTD": VT_BOOL, which can only stay VARIANT_TRUE. Other names fail with E_INVALIDARG.
    virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) = 0;

protected:
    ~IXMLDOMDocument2() = default;
};
TESK_DECLARE_INTERFACE_ID(IXMLDOMDocument2);

// The DOM document classes. Both are the same object here; it is safe on one thread at a time.
inline constexpr CLSID CLSID_DOMDocument60 = MakeInterfaceId("CLSID_DOMDocument60");
inline constexpr CLSID CLSID_FreeThreadedDOMDocument60 = MakeInterfaceId("CLSID_FreeThreadedDOMDocument60");

// ---------------------------------------------------------------------------------------------------------------
// The SAX reader. It streams: the source is read in pieces as the parse goes, and no tree is ever built.
//
// Every text an event or the attributes hand over is wide text with its length in wide characters; it is not
// terminated and lives only until the call returns (attribute texts until the element's startElement returns).
// Names are given as namespace URI, local name and qualified name; an element or attribute in no namespace has
// an empty URI. Namespace declarations are attributes of their element, where the start tag has them among its
// other attributes, and are also announced by startPrefixMapping before the element's startElement (and
// endPrefixMapping after its endElement). Character data, white space between elements included, comes through
// characters, perhaps in several calls; the reader reports no ignorable white space and no comments.

struct ISAXLocator;
struct ISAXAttributes;
struct ISAXContentHandler;
struct ISAXXMLReader;

// Where the parse stands, valid during the events of one parse.
struct ISAXLocator : IUnknown
{
    // From 1.
    virtual HRESULT STDMETHODCALLTYPE getColumnNumber(int* pnColumn) = 0;
    // From 1.
    virtual HRESULT STDMETHODCALLTYPE getLineNumber(int* pnLine) = 0;
    // Null and S_OK: the sources the system parses have no public identifier.
    virtual HRESULT STDMETHODCALLTYPE getPublicId(const wchar_t** ppwchPublicId) = 0;
    // Null and S_OK unless the source was named by a URL.
    virtual HRESULT STDMETHODCALLTYPE getSystemId(const wchar_t** ppwchSystemId) = 0;

protected:
    ~ISAXLocator() = default;
};
TESK_DECLARE_INTERFACE_ID(ISAXLocator);

// The attributes of the element being started, in document order, namespace declarations included. An index
// outside 0..length-1 answers E_INVALIDARG; a null out pointer E_POINTER. A declaration "xmlns:p" has the local
// name "p" and the URI of the xmlns prefix, "http://www.w3.org/2000/xmlns/"; the default declaration "xmlns"
// has the local name "xmlns" and that URI too.
struct ISAXAttributes : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getLength(int* pnLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLocalName(int nIndex, const wchar_t** ppwchLocalName, int* pcchLocalName) = 0;
    virtual HRESULT STDMETHODCALLTYPE getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName) = 0;
    // The three names at once.
    virtual HRESULT STDMETHODCALLTYPE getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri,
                                              const wchar_t** ppwchLocalName, int* pcchLocalName,
                                              const wchar_t** ppwchQName, int* pcchQName) = 0;
    // E_INVALIDARG when no attribute has that name.
    virtual HRESULT STDMETHODCALLTYPE getIndexFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                                       int cchLocalName, int* pnIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex) = 0;
    // The value with its entity and character references resolved.
    virtual HRESULT STDMETHODCALLTYPE getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValueFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                                       int cchLocalName, const wchar_t** ppwchValue,
                                                       int* pcchValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValueFromQName(const wchar_t* pwchQName, int cchQName,
                                                        const wchar_t** ppwchValue, int* pcchValue) = 0;

protected:
    ~ISAXAttributes() = default;
};
TESK_DECLARE_INTERFACE_ID(ISAXAttributes);

// What an application implements to receive the events. A method that answers a failed HRESULT stops the parse,
// and parse returns that HRESULT. A method may also throw: the parse stops and the exception leaves parse.
struct ISAXContentHandler : IUnknown
{
    // Called first, before startDocument.
    virtual HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* pLocator) = 0;
    virtual HRESULT STDMETHODCALLTYPE startDocument() = 0;
    // Called only for a document that parsed to its end.
    virtual HRESULT STDMETHODCALLTYPE endDocument() = 0;
    virtual HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix,
                                                         const wchar_t* pwchUri, int cchUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                                   const wchar_t* pwchLocalName, int cchLocalName,
                                                   const wchar_t* pwchQName, int cchQName,
                                                   ISAXAttributes* pAttributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                                 const wchar_t* pwchLocalName, int cchLocalName,
                                                 const wchar_t* pwchQName, int cchQName) = 0;
    virtual HRESULT STDMETHODCALLTYPE characters(const wchar_t* pwchChars, int cchChars) = 0;
    virtual HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t* pwchChars, int cchChars) = 0;
    virtual HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* pwchTarget, int cchTarget,
                                                            const wchar_t* pwchData, int cchData) = 0;
    // Never called: the reader resolves the predefined and character references and refuses a DTD, so no
    // entity can be left unresolved.
    virtual HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* pwchName, int cchName) = 0;

protected:
    ~ISAXContentHandler() = default;
};
TESK_DECLARE_INTERFACE_ID(ISAXContentHandler);

struct ISAXXMLReader : IUnknown
{
    // S_OK and null when none is set.
    virtual HRESULT STDMETHODCALLTYPE getContentHandler(ISAXContentHandler** ppHandler) = 0;
    // The reader keeps a reference to the handler until another is set or the reader goes; null removes it.
    virtual HRESULT STDMETHODCALLTYPE putContentHandler(ISAXContentHandler* pHandler) = 0;
    // From a VT_UNKNOWN holding an ISequentialStream or IStream, read from where it stands to its end, or a
    // VT_BSTR holding the markup itself. S_OK when the document parsed and every event was delivered; for
    // malformed markup XML_E_PARSE_FAILED, a DTD XML_E_DTD_PROHIBITED, a source without an element
    // XML_E_EMPTY_DOCUMENT, a stream that fails to read XML_E_READ_FAILED; the failing HRESULT of a handler
    // method as it stands; E_INVALIDARG for a source of another type and E_POINTER for a null stream. Parsing
    // without a content handler checks the document and delivers nothing.
    virtual HRESULT STDMETHODCALLTYPE parse(VARIANT varInput) = 0;

protected:
    ~ISAXXMLReader() = default;
};
TESK_DECLARE_INTERFACE_ID(ISAXXMLReader);

// The SAX reader class; a reader serves one parse at a time on one thread.
inline constexpr CLSID CLSID_SAXXMLReader60 = MakeInterfaceId("CLSID_SAXXMLReader60");

#pragma once

#include <cstdint>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "xps/printschema/Qname.h"

namespace base::xps::printschema
{

// The namespaces that the print-schema code reads and writes.
inline constexpr wchar_t kPrintSchemaFrameworkNamespace[] =
    L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr wchar_t kPrintSchemaKeywordsNamespace[] =
    L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr wchar_t kXmlSchemaNamespace[] = L"http://www.w3.org/2001/XMLSchema";
inline constexpr wchar_t kXmlSchemaInstanceNamespace[] = L"http://www.w3.org/2001/XMLSchema-instance";

// A print ticket or print capabilities document, wrapped for one read or one write: built on the stack around the
// caller's document, used, dropped. Construction switches the document to XPath, learns the prefixes that its root
// element declares for the four namespaces the system writes, and binds the document's own framework prefix for
// XPath, so queries and new elements use the document's prefixes whatever they are.
//
// Every prefix is stored with its colon. Operations return HRESULTs; S_FALSE is the document's "nothing there".
// Only the constructor and GetPrefix throw (HresultError). A failed text allocation throws std::bad_alloc.
//
// The prefixes of the driver's private namespace are process-wide, because the print-schema code needs them
// without a path to the filter that read them.
class PrintSchemaHandler
{
public:
    // The driver's prefix followed by ":" (a null or empty prefix gives ":").
    static void SetPrivateNamespace(const wchar_t* prefix);
    // "ns0000:".
    static void SetDefaultPrivatePrefix();
    // Copies taken under the lock, so that a setter on another thread cannot free them in use. Null when unset.
    static ATL::CComBSTR GetPrivatePrefix();
    static ATL::CComBSTR GetDefaultPrivatePrefix();

    // rootName is the root element's local name ("PrintTicket", "PrintCapabilities"). Throws HresultError:
    // E_PENDING without a document, E_FAIL when the root element is missing or the framework namespace has no
    // prefix on it, or the HRESULT of a failed DOM call.
    PrintSchemaHandler(BSTR rootName, IXMLDOMDocument2* document);
    PrintSchemaHandler(const PrintSchemaHandler&) = delete;
    PrintSchemaHandler& operator=(const PrintSchemaHandler&) = delete;
    virtual ~PrintSchemaHandler();

    // The prefix of a NamespaceKind, to be copied at once. Throws HresultError E_UNEXPECTED unless the framework
    // prefix, the keywords prefix and the private prefix are all non-empty, and E_INVALIDARG for a kind outside
    // 0 to 3.
    const ATL::CComBSTR& GetPrefix(int kind);

    // The prefix that the root element declares for namespaceUri, into *prefix. S_FALSE when it declares none
    // (*prefix unchanged); E_FAIL when the first attribute carrying the URI is no "xmlns:" declaration.
    HRESULT FindNamespacePrefix(BSTR namespaceUri, BSTR* prefix);

    // The first node for an XPath query, in document order; S_FALSE and null when none.
    HRESULT SelectSingleNode(BSTR query, IXMLDOMNode** node);
    // Every framework element of that local name in the document, in document order.
    HRESULT SelectNodes(BSTR localName, IXMLDOMNodeList** list);
    // S_FALSE when the node has no such attribute; *text is not cleared first.
    HRESULT GetAttribute(IXMLDOMNode* node, BSTR name, BSTR* text);
    // namespaceUri may be null (no namespace).
    HRESULT SetAttribute(IXMLDOMElement* element, BSTR name, BSTR namespaceUri, BSTR value);
    // An unattached element of the framework namespace. element may be null.
    HRESULT CreateElement(BSTR qualifiedName, IXMLDOMElement** element);
    // Removes the node from its parent; S_FALSE when it has none.
    HRESULT RemoveNode(IXMLDOMNode* node);

    // Element builders: the new element is unattached and the caller owns it. "name" attributes take the prefix
    // of the kind given (Property) or the keywords prefix (ScoredProperty).
    HRESULT CreateProperty(BSTR name, IXMLDOMElement** property, int kind = KeywordsNamespace);
    HRESULT CreatePropertyWithValue(BSTR name, BSTR type, BSTR value, IXMLDOMElement** property,
                                    int kind = KeywordsNamespace);
    HRESULT CreateScoredProperty(BSTR name, IXMLDOMElement** scoredProperty);
    HRESULT CreateScoredPropertyWithValue(BSTR name, BSTR type, BSTR value, IXMLDOMElement** scoredProperty);
    HRESULT CreateIntegerScoredProperty(BSTR name, std::int32_t value, IXMLDOMElement** scoredProperty);
    // A framework Value element: xsi:type = XML Schema prefix + type ("integer", "string", "QName"), the value as
    // its text. Unattached; the caller owns it.
    HRESULT CreateValue(BSTR type, BSTR value, IXMLDOMElement** valueElement);

    // The text of the Value under the node that query selects, or of the ParameterInit that its ParameterRef
    // names. S_OK with a null *value for an empty text; S_FALSE when the node or the parameter is missing.
    HRESULT GetValue(BSTR query, BSTR* value);
    // GetValue read as a decimal integer, clamped to 32 bits; a missing item is HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
    // and so is an empty text.
    HRESULT GetIntegerValue(BSTR query, std::int32_t* value);

    IXMLDOMDocument2* GetDocument() const { return m_pDocument.Get(); }
    // Each with its colon; null when the root element declares none.
    const ATL::CComBSTR& GetFrameworkPrefix() const { return m_frameworkPrefix; }
    const ATL::CComBSTR& GetKeywordsPrefix() const { return m_keywordsPrefix; }
    const ATL::CComBSTR& GetXmlSchemaPrefix() const { return m_xmlSchemaPrefix; }
    const ATL::CComBSTR& GetXmlSchemaInstancePrefix() const { return m_xmlSchemaInstancePrefix; }

private:
    HRESULT BindFrameworkPrefix();

    Microsoft::WRL::ComPtr<IXMLDOMDocument2> m_pDocument;
    ATL::CComBSTR m_rootName;
    ATL::CComBSTR m_xmlSchemaPrefix;
    ATL::CComBSTR m_xmlSchemaInstancePrefix;
    ATL::CComBSTR m_frameworkPrefix;
    ATL::CComBSTR m_keywordsPrefix;
    // Copies of the process-wide prefixes, refreshed by GetPrefix.
    ATL::CComBSTR m_privatePrefix;
    ATL::CComBSTR m_defaultPrivatePrefix;
};

}  // namespace base::xps::printschema

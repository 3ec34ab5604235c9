#include "xps/printschema/PrintSchemaHandler.h"

#include <climits>
#include <cwctype>
#include <memory>
#include <string>

#include "exception/Check.h"
#include "utility/HeapStringBuffer.h"
#include "xps/printschema/PrintSchemaText.h"

namespace base::xps::printschema
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr wchar_t kDefaultPrivatePrefix[] = L"ns0000";
// The prefix under which construction finds the root element, whatever prefix the document uses.
constexpr wchar_t kBootstrapPrefix[] = L"psf";
constexpr wchar_t kDeclarationStart[] = L"xmlns:";
constexpr int kDeclarationStartLength = 6;

HRESULT SetSelectionNamespaces(IXMLDOMDocument2* document, const wchar_t* prefix)
{
    const std::wstring declaration = std::wstring(L"xmlns:") + prefix + L"='" + kPrintSchemaFrameworkNamespace + L"'";
    ATL::CComVariant value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(declaration.c_str());
    if (!value.bstrVal)
    {
        throw std::bad_alloc();
    }
    return document->setProperty(ATL::CComBSTR(L"SelectionNamespaces"), value);
}

}  // namespace

PrintSchemaHandler::PrintSchemaHandler(BSTR rootName, IXMLDOMDocument2* document)
    : m_pDocument(document), m_rootName(rootName ? ATL::CComBSTR(rootName, SysStringLen(rootName)) : ATL::CComBSTR())
{
    if (!m_pDocument)
    {
        exception::ThrowIfFailed(E_PENDING);
    }
    ATL::CComVariant language;
    language.vt = VT_BSTR;
    language.bstrVal = SysAllocString(L"XPath");
    if (!language.bstrVal)
    {
        throw std::bad_alloc();
    }
    exception::ThrowIfFailed(m_pDocument->setProperty(ATL::CComBSTR(L"SelectionLanguage"), language));
    exception::ThrowIfFailed(SetSelectionNamespaces(m_pDocument.Get(), kBootstrapPrefix));

    // A namespace the root element does not declare (S_FALSE) leaves its prefix null.
    ATL::CComBSTR* const targets[] = {std::addressof(m_frameworkPrefix), std::addressof(m_keywordsPrefix),
                                      std::addressof(m_xmlSchemaInstancePrefix), std::addressof(m_xmlSchemaPrefix)};
    const wchar_t* const uris[] = {kPrintSchemaFrameworkNamespace, kPrintSchemaKeywordsNamespace,
                                   kXmlSchemaInstanceNamespace, kXmlSchemaNamespace};
    for (std::size_t i = 0; i < std::size(targets); ++i)
    {
        exception::ThrowIfFailed(FindNamespacePrefix(ATL::CComBSTR(uris[i]), &targets[i]->m_str));
    }

    if (GetPrivatePrefix().Length() == 0)
    {
        SetPrivateNamespace(kDefaultPrivatePrefix);
    }
    SetDefaultPrivatePrefix();
    exception::ThrowIfFailed(BindFrameworkPrefix());
}

PrintSchemaHandler::~PrintSchemaHandler() = default;

HRESULT PrintSchemaHandler::BindFrameworkPrefix()
{
    // From now on queries use the document's own framework prefix.
    utility::HeapStringBuffer<wchar_t> prefix;
    prefix.Assign(m_frameworkPrefix.c_str());
    const wchar_t* text = prefix.Get();
    const wchar_t* colon = text ? std::wcschr(text, L':') : nullptr;
    if (!colon)
    {
        return E_FAIL;
    }
    if (prefix.Delete(static_cast<int>(colon - text), 1) == 0)
    {
        return E_FAIL;
    }
    return SetSelectionNamespaces(m_pDocument.Get(), prefix.Get());
}

const ATL::CComBSTR& PrintSchemaHandler::GetPrefix(int kind)
{
    m_privatePrefix = GetPrivatePrefix();
    if (m_frameworkPrefix.Length() == 0 || m_keywordsPrefix.Length() == 0 || m_privatePrefix.Length() == 0)
    {
        exception::ThrowIfFailed(E_UNEXPECTED);
    }
    switch (kind)
    {
        case KeywordsNamespace:
            return m_keywordsPrefix;
        case FrameworkNamespace:
            return m_frameworkPrefix;
        case PrivateNamespace:
            return m_privatePrefix;
        case DefaultPrivateNamespace:
            m_defaultPrivatePrefix = GetDefaultPrivatePrefix();
            return m_defaultPrivatePrefix;
        default:
            exception::ThrowIfFailed(E_INVALIDARG);
            return m_keywordsPrefix;
    }
}

HRESULT PrintSchemaHandler::FindNamespacePrefix(BSTR namespaceUri, BSTR* prefix)
{
    if (!prefix)
    {
        return E_POINTER;
    }
    if (SysStringLen(namespaceUri) == 0)
    {
        return E_INVALIDARG;
    }
    const ATL::CComBSTR query(
        (std::wstring(L"//") + kBootstrapPrefix + L":" + std::wstring(m_rootName.c_str())).c_str());
    ComPtr<IXMLDOMNode> root;
    HRESULT hr = SelectSingleNode(query, &root);
    if (hr != S_OK)
    {
        return hr;
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    hr = root->get_attributes(&attributes);
    if (FAILED(hr))
    {
        return hr;
    }
    if (!attributes)
    {
        return S_FALSE;
    }
    hr = attributes->reset();
    if (FAILED(hr))
    {
        return hr;
    }
    // The first attribute carrying the URI decides, declaration or not.
    ComPtr<IXMLDOMNode> match;
    for (;;)
    {
        ComPtr<IXMLDOMNode> attribute;
        hr = attributes->nextNode(&attribute);
        if (hr != S_OK || !attribute)
        {
            return FAILED(hr) ? hr : S_FALSE;
        }
        ATL::CComVariant value;
        hr = attribute->get_nodeValue(&value);
        if (FAILED(hr))
        {
            return hr;
        }
        if (value.vt == VT_BSTR && VarBstrCmp(value.bstrVal, namespaceUri, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ)
        {
            match = attribute;
            break;
        }
    }
    ATL::CComBSTR name;
    hr = match->get_nodeName(&name);
    if (FAILED(hr))
    {
        return hr;
    }
    std::wstring text(name.c_str());
    if (text.find(kDeclarationStart) != 0 || text.size() == static_cast<std::size_t>(kDeclarationStartLength))
    {
        return E_FAIL;
    }
    text.erase(0, kDeclarationStartLength);
    text += L':';
    BSTR found = SysAllocString(text.c_str());
    if (!found)
    {
        return E_OUTOFMEMORY;
    }
    SysFreeString(*prefix);
    *prefix = found;
    return S_OK;
}

HRESULT PrintSchemaHandler::SelectSingleNode(BSTR query, IXMLDOMNode** node)
{
    if (!node)
    {
        return E_POINTER;
    }
    if (!m_pDocument)
    {
        return E_PENDING;
    }
    *node = nullptr;
    if (SysStringLen(query) == 0)
    {
        return E_INVALIDARG;
    }
    return m_pDocument->selectSingleNode(query, node);
}

HRESULT PrintSchemaHandler::SelectNodes(BSTR localName, IXMLDOMNodeList** list)
{
    if (!list)
    {
        return E_POINTER;
    }
    if (SysStringLen(localName) == 0)
    {
        return E_FAIL;
    }
    *list = nullptr;
    const ATL::CComBSTR query((L"//" + Join(m_frameworkPrefix, localName)).c_str());
    return m_pDocument->selectNodes(query, list);
}

HRESULT PrintSchemaHandler::GetAttribute(IXMLDOMNode* node, BSTR name, BSTR* text)
{
    if (!node || !text)
    {
        return E_POINTER;
    }
    if (SysStringLen(name) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    HRESULT hr = node->get_attributes(&attributes);
    if (FAILED(hr) || !attributes)
    {
        return FAILED(hr) ? hr : S_FALSE;
    }
    ComPtr<IXMLDOMNode> attribute;
    hr = attributes->getNamedItem(name, &attribute);
    if (FAILED(hr) || !attribute)
    {
        return FAILED(hr) ? hr : S_FALSE;
    }
    return attribute->get_text(text);
}

HRESULT PrintSchemaHandler::SetAttribute(IXMLDOMElement* element, BSTR name, BSTR namespaceUri, BSTR value)
{
    if (!element || !name || !value)
    {
        return E_INVALIDARG;
    }
    ATL::CComVariant type;
    type.vt = VT_I4;
    type.lVal = NODE_ATTRIBUTE;
    ComPtr<IXMLDOMNode> node;
    HRESULT hr = m_pDocument->createNode(type, name, namespaceUri, &node);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IXMLDOMAttribute> attribute;
    hr = node.As(&attribute);
    if (FAILED(hr))
    {
        return hr;
    }
    ATL::CComVariant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringLen(value, SysStringLen(value));
    if (!text.bstrVal)
    {
        return E_OUTOFMEMORY;
    }
    hr = attribute->put_value(text);
    if (FAILED(hr))
    {
        return hr;
    }
    return element->setAttributeNode(attribute.Get(), nullptr);
}

HRESULT PrintSchemaHandler::CreateElement(BSTR qualifiedName, IXMLDOMElement** element)
{
    if (!qualifiedName)
    {
        return E_INVALIDARG;
    }
    ATL::CComVariant type;
    type.vt = VT_I4;
    type.lVal = NODE_ELEMENT;
    ComPtr<IXMLDOMNode> node;
    const HRESULT hr =
        m_pDocument->createNode(type, qualifiedName, ATL::CComBSTR(kPrintSchemaFrameworkNamespace), &node);
    if (FAILED(hr) || !element)
    {
        return hr;
    }
    return node.As(element);
}

HRESULT PrintSchemaHandler::RemoveNode(IXMLDOMNode* node)
{
    if (!node)
    {
        return E_POINTER;
    }
    ComPtr<IXMLDOMNode> parent;
    HRESULT hr = node->get_parentNode(&parent);
    if (FAILED(hr) || !parent)
    {
        return FAILED(hr) ? hr : S_FALSE;
    }
    ComPtr<IXMLDOMNode> removed;
    hr = parent->removeChild(node, &removed);
    if (SUCCEEDED(hr) && !removed)
    {
        return E_FAIL;
    }
    return hr;
}

HRESULT PrintSchemaHandler::CreateValue(BSTR type, BSTR value, IXMLDOMElement** valueElement)
{
    if (!valueElement)
    {
        return E_POINTER;
    }
    *valueElement = nullptr;
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateElement(ATL::CComBSTR(Join(m_frameworkPrefix, L"Value").c_str()), &element);
    if (FAILED(hr))
    {
        return hr;
    }
    hr = SetAttribute(element.Get(), ATL::CComBSTR(Join(m_xmlSchemaInstancePrefix, L"type").c_str()),
                      ATL::CComBSTR(kXmlSchemaInstanceNamespace), ATL::CComBSTR(Join(m_xmlSchemaPrefix, type).c_str()));
    if (FAILED(hr))
    {
        return hr;
    }
    hr = element->put_text(value);
    if (FAILED(hr))
    {
        return hr;
    }
    *valueElement = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreateProperty(BSTR name, IXMLDOMElement** property, int kind)
{
    if (!property)
    {
        return E_POINTER;
    }
    *property = nullptr;
    if (SysStringLen(name) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateElement(ATL::CComBSTR(Join(m_frameworkPrefix, L"Property").c_str()), &element);
    if (FAILED(hr))
    {
        return hr;
    }
    if (!element)
    {
        return E_FAIL;
    }
    hr = SetAttribute(element.Get(), ATL::CComBSTR(L"name"), nullptr,
                      ATL::CComBSTR(Join(GetPrefix(kind), name).c_str()));
    if (FAILED(hr))
    {
        return hr;
    }
    *property = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreatePropertyWithValue(BSTR name, BSTR type, BSTR value, IXMLDOMElement** property,
                                                    int kind)
{
    if (!property)
    {
        return E_POINTER;
    }
    *property = nullptr;
    if (SysStringLen(name) == 0 || SysStringLen(type) == 0 || SysStringLen(value) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateProperty(name, &element, kind);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IXMLDOMElement> valueElement;
    hr = CreateValue(type, value, &valueElement);
    if (SUCCEEDED(hr))
    {
        hr = element->appendChild(valueElement.Get(), nullptr);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    *property = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreateScoredProperty(BSTR name, IXMLDOMElement** scoredProperty)
{
    if (!scoredProperty)
    {
        return E_POINTER;
    }
    *scoredProperty = nullptr;
    if (SysStringLen(name) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateElement(ATL::CComBSTR(Join(m_frameworkPrefix, L"ScoredProperty").c_str()), &element);
    if (FAILED(hr))
    {
        return hr;
    }
    if (!element)
    {
        return E_FAIL;
    }
    hr = SetAttribute(element.Get(), ATL::CComBSTR(L"name"), nullptr,
                      ATL::CComBSTR(Join(m_keywordsPrefix, name).c_str()));
    if (FAILED(hr))
    {
        return hr;
    }
    *scoredProperty = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreateScoredPropertyWithValue(BSTR name, BSTR type, BSTR value,
                                                          IXMLDOMElement** scoredProperty)
{
    if (!scoredProperty)
    {
        return E_POINTER;
    }
    *scoredProperty = nullptr;
    if (SysStringLen(name) == 0 || SysStringLen(type) == 0 || SysStringLen(value) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateScoredProperty(name, &element);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IXMLDOMElement> valueElement;
    hr = CreateValue(type, value, &valueElement);
    if (SUCCEEDED(hr))
    {
        hr = element->appendChild(valueElement.Get(), nullptr);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    *scoredProperty = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreateIntegerScoredProperty(BSTR name, std::int32_t value, IXMLDOMElement** scoredProperty)
{
    if (!scoredProperty)
    {
        return E_POINTER;
    }
    if (SysStringLen(name) == 0)
    {
        return E_INVALIDARG;
    }
    return CreateScoredPropertyWithValue(name, ATL::CComBSTR(L"integer"), ATL::CComBSTR(FormatInteger(value).c_str()),
                                         scoredProperty);
}

HRESULT PrintSchemaHandler::GetValue(BSTR query, BSTR* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    SysFreeString(*value);
    *value = nullptr;
    if (SysStringLen(query) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(query, &node);
    if (hr != S_OK)
    {
        return hr;
    }
    ATL::CComVariant text;
    ComPtr<IXMLDOMNode> valueNode;
    hr = node->selectSingleNode(ATL::CComBSTR(Join(m_frameworkPrefix, L"Value").c_str()), &valueNode);
    if (FAILED(hr))
    {
        return hr;
    }
    if (valueNode)
    {
        hr = valueNode->get_nodeTypedValue(&text);
    }
    else
    {
        // A value given by reference lives in the ParameterInit of that name, anywhere in the document.
        ComPtr<IXMLDOMNode> reference;
        hr = node->selectSingleNode(ATL::CComBSTR(Join(m_frameworkPrefix, L"ParameterRef").c_str()), &reference);
        if (hr != S_OK)
        {
            return hr;
        }
        ATL::CComBSTR referenceName;
        hr = GetAttribute(reference.Get(), ATL::CComBSTR(L"name"), &referenceName);
        if (hr != S_OK)
        {
            return hr;
        }
        ComPtr<IXMLDOMNodeList> initialisers;
        hr = SelectNodes(ATL::CComBSTR(L"ParameterInit"), &initialisers);
        if (FAILED(hr))
        {
            return hr;
        }
        hr = initialisers->reset();
        for (;;)
        {
            if (FAILED(hr))
            {
                return hr;
            }
            ComPtr<IXMLDOMNode> initialiser;
            hr = initialisers->nextNode(&initialiser);
            if (hr != S_OK)
            {
                return hr;
            }
            ATL::CComBSTR initialiserName;
            hr = GetAttribute(initialiser.Get(), ATL::CComBSTR(L"name"), &initialiserName);
            if (hr != S_OK)
            {
                return hr;
            }
            if (VarBstrCmp(initialiserName, referenceName, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ)
            {
                hr = initialiser->get_nodeTypedValue(&text);
                break;
            }
        }
    }
    if (hr == S_OK && text.vt == VT_BSTR && SysStringLen(text.bstrVal) > 0)
    {
        *value = SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal));
        if (!*value)
        {
            return E_OUTOFMEMORY;
        }
    }
    return hr;
}

HRESULT PrintSchemaHandler::GetIntegerValue(BSTR query, std::int32_t* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    if (SysStringLen(query) == 0)
    {
        return E_INVALIDARG;
    }
    ATL::CComBSTR text;
    const HRESULT hr = GetValue(query, &text);
    if (hr == S_FALSE)
    {
        return kNotFound;
    }
    if (FAILED(hr))
    {
        return hr;
    }
    // An empty value holds no number: it reads as missing, not as 0.
    if (text.Length() == 0)
    {
        return kNotFound;
    }
    *value = ParseDecimal(text);
    return S_OK;
}

}  // namespace base::xps::printschema

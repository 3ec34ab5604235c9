#include "xml/DomCollections.h"

#include <utility>

#include "com/LayerObject.h"
#include "xml/DomDocument.h"
#include "xml/DomTree.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr char kXmlnsNamespace[] = "http://www.w3.org/2000/xmlns/";

std::string DeclarationName(const std::string& prefix)
{
    return prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix;
}

std::string EscapeAttribute(std::string_view text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

HRESULT NullOut(IXMLDOMNode** out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    return S_FALSE;
}

// A namespace declaration seen as an attribute. It follows the element: its value is the element's declaration
// as it stands.
class NamespaceDeclarationNode final : public detail::LayerObject<NamespaceDeclarationNode, IXMLDOMAttribute>
{
public:
    // It answers its interface's base as well.
    using Answered = detail::InterfaceList<IXMLDOMAttribute, IXMLDOMNode>;

    NamespaceDeclarationNode(NodeBase& element, std::string prefix)
        : m_pElement(element.Interface()), m_element(element), m_prefix(std::move(prefix))
    {
    }

    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override { return HandOutText(DeclarationName(m_prefix), name); }
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override { return HandOutVariantText(Uri(), value); }
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) override
    {
        std::string text;
        if (!VariantText(value, text))
        {
            return E_INVALIDARG;
        }
        return DeclareNamespace(m_element.Node(), m_prefix, text);
    }
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override
    {
        if (!type)
        {
            return E_POINTER;
        }
        *type = NODE_ATTRIBUTE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override { return NullOut(parent); }
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** list) override { return MakeSelectionList({}, list); }
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override { return NullOut(child); }
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) override { return NullOut(child); }
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) override { return NullOut(sibling); }
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override { return NullOut(sibling); }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** map) override
    {
        if (!map)
        {
            return E_POINTER;
        }
        *map = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode*, IXMLDOMNode** removed) override
    {
        NullOut(removed);
        return XML_E_HIERARCHY;
    }
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode*, IXMLDOMNode** appended) override
    {
        NullOut(appended);
        return XML_E_HIERARCHY;
    }
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) override
    {
        if (!hasChild)
        {
            return E_POINTER;
        }
        *hasChild = VARIANT_FALSE;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** document) override
    {
        return m_pElement->get_ownerDocument(document);
    }
    // An unattached attribute of the same name and value, which declares the prefix wherever it is set.
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL, IXMLDOMNode** clone) override
    {
        if (!clone)
        {
            return E_POINTER;
        }
        *clone = nullptr;
        DomDocument& owner = m_element.Owner();
        xmlAttrPtr copy = xmlNewDocProp(owner.Doc(), XmlString(DeclarationName(m_prefix)), XmlString(Uri()));
        if (!copy)
        {
            return E_OUTOFMEMORY;
        }
        owner.AddOrphan(reinterpret_cast<xmlNodePtr>(copy));
        return HandOut(reinterpret_cast<xmlNodePtr>(copy), clone);
    }
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override { return HandOutText(Uri(), text); }
    HRESULT STDMETHODCALLTYPE put_text(BSTR text) override
    {
        return DeclareNamespace(m_element.Node(), m_prefix, ToUtf8(text));
    }
    HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* value) override { return get_nodeValue(value); }
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override
    {
        return HandOutText(DeclarationName(m_prefix) + "=\"" + EscapeAttribute(Uri()) + "\"", xml);
    }
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR, IXMLDOMNodeList** list) override
    {
        if (list)
        {
            *list = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR, IXMLDOMNode** node) override
    {
        NullOut(node);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override { return HandOutText(kXmlnsNamespace, uri); }
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override
    {
        return HandOutText(m_prefix.empty() ? "" : "xmlns", prefix);
    }
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override
    {
        return HandOutText(m_prefix.empty() ? std::string("xmlns") : m_prefix, name);
    }
    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return get_nodeName(name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return get_nodeValue(value); }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT value) override { return put_nodeValue(value); }

    // The declaration's prefix and URI, for setting it on another element.
    const std::string& DeclaredPrefix() const { return m_prefix; }
    std::string Uri() const
    {
        xmlNsPtr ns = OwnDeclaration(m_element.Node(), m_prefix);
        return ns ? std::string(View(ns->href)) : std::string();
    }

private:
    ComPtr<IXMLDOMNode> m_pElement;  // keeps the element and its document
    NodeBase& m_element;
    std::string m_prefix;
};

// What every node list and map of this file shares: the argument checks, the length and the cursor of
// nextNode. Derived supplies Count() and ItemAt(index, item) for an index of zero or more, which hands out the
// item there and answers S_FALSE past the end.
template <class Derived, class Interface>
class IndexedNodes : public detail::LayerObject<Derived, Interface>
{
public:
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override
    {
        if (!item)
        {
            return E_POINTER;
        }
        *item = nullptr;
        if (index < 0)
        {
            return S_FALSE;
        }
        return Self().ItemAt(index, item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override
    {
        if (!length)
        {
            return E_POINTER;
        }
        *length = Self().Count();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** item) override
    {
        const HRESULT hr = get_item(m_cursor, item);
        if (hr == S_OK)
        {
            ++m_cursor;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE reset() override
    {
        m_cursor = 0;
        return S_OK;
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    long m_cursor = 0;
};

class SelectionList final : public IndexedNodes<SelectionList, IXMLDOMNodeList>
{
public:
    explicit SelectionList(std::vector<ComPtr<IXMLDOMNode>> nodes) : m_nodes(std::move(nodes)) {}

private:
    friend IndexedNodes;

    HRESULT ItemAt(long index, IXMLDOMNode** item)
    {
        const auto position = static_cast<std::size_t>(index);
        return position < m_nodes.size() ? m_nodes[position].CopyTo(item) : S_FALSE;
    }
    long Count() const { return static_cast<long>(m_nodes.size()); }

    std::vector<ComPtr<IXMLDOMNode>> m_nodes;
};

class ChildList final : public IndexedNodes<ChildList, IXMLDOMNodeList>
{
public:
    explicit ChildList(NodeBase& parent) : m_pParent(parent.Interface()), m_parent(parent) {}

private:
    friend IndexedNodes;

    HRESULT ItemAt(long index, IXMLDOMNode** item)
    {
        xmlNodePtr child = m_parent.Node()->children;
        for (long i = 0; child && i < index; ++i)
        {
            child = child->next;
        }
        return HandOut(child, item);
    }
    long Count()
    {
        long count = 0;
        for (xmlNodePtr child = m_parent.Node()->children; child; child = child->next)
        {
            ++count;
        }
        return count;
    }

    ComPtr<IXMLDOMNode> m_pParent;
    NodeBase& m_parent;
};

class AttributeMap final : public IndexedNodes<AttributeMap, IXMLDOMNamedNodeMap>
{
public:
    explicit AttributeMap(NodeBase& element) : m_pElement(element.Interface()), m_element(element) {}

    HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) override
    {
        if (!item)
        {
            return E_POINTER;
        }
        *item = nullptr;
        return FindAttribute(m_element, ToUtf8(name), item);
    }
    HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** item) override
    {
        if (item)
        {
            *item = nullptr;
        }
        return SetAttributeNode(m_element, newItem, item, nullptr);
    }
    HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** item) override
    {
        if (item)
        {
            *item = nullptr;
        }
        return RemoveAttribute(m_element, ToUtf8(name), item);
    }

private:
    friend IndexedNodes;

    HRESULT ItemAt(long index, IXMLDOMNode** item)
    {
        xmlNodePtr element = m_element.Node();
        long position = 0;
        for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next, ++position)
        {
            if (position == index)
            {
                return MakeNamespaceDeclaration(m_element, std::string(View(ns->prefix)), item);
            }
        }
        for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next, ++position)
        {
            if (position == index)
            {
                return HandOut(reinterpret_cast<xmlNodePtr>(attribute), item);
            }
        }
        return S_FALSE;
    }
    long Count()
    {
        long count = 0;
        for (xmlNsPtr ns = m_element.Node()->nsDef; ns; ns = ns->next)
        {
            ++count;
        }
        for (xmlAttrPtr attribute = m_element.Node()->properties; attribute; attribute = attribute->next)
        {
            ++count;
        }
        return count;
    }

    ComPtr<IXMLDOMNode> m_pElement;
    NodeBase& m_element;
};

// Hands out a new layer object through out as the interface I; the object's one reference goes with it.
template <class Object, class I, class... Args>
HRESULT MakeObject(I** out, Args&&... args)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    ComPtr<Object> object = detail::MakeLayerObject<Object>(std::forward<Args>(args)...);
    if (!object)
    {
        return E_OUTOFMEMORY;
    }
    *out = object.Detach();
    return S_OK;
}

}  // namespace

bool IsDeclarationName(const std::string& name, std::string& prefix)
{
    if (name == "xmlns")
    {
        prefix.clear();
        return true;
    }
    if (name.rfind("xmlns:", 0) == 0)
    {
        prefix = name.substr(6);
        return true;
    }
    return false;
}

HRESULT MakeChildList(NodeBase& parent, IXMLDOMNodeList** list)
{
    return MakeObject<ChildList>(list, parent);
}

HRESULT MakeSelectionList(std::vector<ComPtr<IXMLDOMNode>> nodes, IXMLDOMNodeList** list)
{
    return MakeObject<SelectionList>(list, std::move(nodes));
}

HRESULT MakeAttributeMap(NodeBase& element, IXMLDOMNamedNodeMap** map)
{
    return MakeObject<AttributeMap>(map, element);
}

HRESULT MakeNamespaceDeclaration(NodeBase& element, const std::string& prefix, IXMLDOMNode** node)
{
    return MakeObject<NamespaceDeclarationNode>(node, element, prefix);
}

HRESULT FindAttribute(NodeBase& element, const std::string& name, IXMLDOMNode** attribute)
{
    if (!attribute)
    {
        return E_POINTER;
    }
    *attribute = nullptr;
    std::string prefix;
    if (IsDeclarationName(name, prefix))
    {
        if (!OwnDeclaration(element.Node(), prefix))
        {
            return S_FALSE;
        }
        return MakeNamespaceDeclaration(element, prefix, attribute);
    }
    for (xmlAttrPtr candidate = element.Node()->properties; candidate; candidate = candidate->next)
    {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(candidate)) == name)
        {
            return HandOut(reinterpret_cast<xmlNodePtr>(candidate), attribute);
        }
    }
    return S_FALSE;
}

HRESULT SetAttributeNode(NodeBase& element, IXMLDOMNode* attribute, IXMLDOMNode** result, IXMLDOMNode** replaced)
{
    if (replaced)
    {
        *replaced = nullptr;
    }
    if (!attribute)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMAttribute> asAttribute;
    if (FAILED(attribute->QueryInterface(__uuidof(IXMLDOMAttribute), reinterpret_cast<void**>(&asAttribute))))
    {
        return E_INVALIDARG;
    }
    // A declaration, from this layer's declaration node or from an attribute named like one.
    std::string prefix;
    std::string uri;
    bool isDeclaration = false;
    if (auto* declaration = dynamic_cast<NamespaceDeclarationNode*>(asAttribute.Get()))
    {
        prefix = declaration->DeclaredPrefix();
        uri = declaration->Uri();
        isDeclaration = true;
    }
    NodeBase* base = Unwrap(attribute);
    if (!isDeclaration)
    {
        if (!base || base->Node()->type != XML_ATTRIBUTE_NODE)
        {
            return E_INVALIDARG;
        }
        std::string name = QualifiedName(base->Node());
        if (IsDeclarationName(name, prefix))
        {
            isDeclaration = true;
            xmlChar* value = xmlNodeGetContent(base->Node());
            uri = std::string(View(value));
            xmlFree(value);
        }
    }
    if (isDeclaration)
    {
        const HRESULT hr = DeclareNamespace(element.Node(), prefix, uri);
        if (FAILED(hr) || !result)
        {
            return hr;
        }
        return MakeNamespaceDeclaration(element, prefix, result);
    }
    xmlAttrPtr old = nullptr;
    const HRESULT hr = AttachAttribute(element.Node(), reinterpret_cast<xmlAttrPtr>(base->Node()), &old);
    if (FAILED(hr))
    {
        return hr;
    }
    if (replaced && old)
    {
        HandOut(reinterpret_cast<xmlNodePtr>(old), replaced);
    }
    if (result)
    {
        *result = attribute;
        attribute->AddRef();
    }
    return S_OK;
}

HRESULT SetAttributeText(NodeBase& element, const std::string& name, const std::string& value)
{
    std::string prefix;
    if (IsDeclarationName(name, prefix))
    {
        return DeclareNamespace(element.Node(), prefix, value);
    }
    std::string local;
    SplitQualifiedName(name, prefix, local);
    xmlNsPtr ns = nullptr;
    if (!prefix.empty())
    {
        ns = xmlSearchNs(element.Node()->doc, element.Node(), XmlString(prefix));
    }
    xmlAttrPtr attribute = nullptr;
    for (xmlAttrPtr candidate = element.Node()->properties; candidate; candidate = candidate->next)
    {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(candidate)) == name)
        {
            attribute = candidate;
            break;
        }
    }
    if (attribute)
    {
        return ReplaceChildrenWithText(reinterpret_cast<xmlNodePtr>(attribute), value);
    }
    // An unbound prefix stays part of the name, in no namespace.
    attribute = ns ? xmlNewNsProp(element.Node(), ns, XmlString(local), XmlString(value))
                   : xmlNewProp(element.Node(), XmlString(name), XmlString(value));
    return attribute ? S_OK : E_OUTOFMEMORY;
}

HRESULT RemoveAttribute(NodeBase& element, const std::string& name, IXMLDOMNode** removed)
{
    std::string prefix;
    if (IsDeclarationName(name, prefix))
    {
        // The nodes that use a declaration would lose their namespace.
        return OwnDeclaration(element.Node(), prefix) ? E_NOTIMPL : S_FALSE;
    }
    for (xmlAttrPtr candidate = element.Node()->properties; candidate; candidate = candidate->next)
    {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(candidate)) == name)
        {
            auto* node = reinterpret_cast<xmlNodePtr>(candidate);
            DetachNode(node);
            if (removed)
            {
                return HandOut(node, removed) == S_OK ? S_OK : E_OUTOFMEMORY;
            }
            return S_OK;
        }
    }
    return S_FALSE;
}

}  // namespace tesklayer::xml

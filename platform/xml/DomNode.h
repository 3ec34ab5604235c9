// The DOM's node objects: COM wrappers of libxml2 nodes.
//
// Ownership. A libxml2 node belongs to exactly one document object (DomDocument): either inside its tree, or as
// the root of a detached subtree that the document keeps (created, cloned or removed nodes). Nothing is freed
// before the document object goes, so a wrapper's node stays valid for the wrapper's life; every wrapper holds a
// reference to the document object that owns its node now, and moves that reference when its node moves to
// another document. A node has at most one wrapper (node->_private), so a node's identity is its wrapper's.
//
// Namespaces. A subtree is always namespace-complete: every namespace its nodes use is declared inside it or, in
// the tree, on an ancestor. Moving or detaching a subtree re-binds its namespaces (DomTree.h).
#pragma once

#include <atomic>
#include <string>

#include <libxml/tree.h>
#include <msxml6.h>
#include <wrl/client.h>

namespace tesklayer::xml
{

class DomDocument;

class NodeBase
{
public:
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;
    virtual ~NodeBase();

    xmlNodePtr Node() const { return m_node; }
    // The node's interface, without a reference.
    virtual IXMLDOMNode* Interface() = 0;
    // The document object that owns the node now.
    DomDocument& Owner();
    // Moves the wrapper's reference to the document that the node has moved to.
    void Rebind(DomDocument& owner);

protected:
    // Registers the wrapper as the node's and takes a reference to the owning document object, unless the node is
    // the document itself (owner null).
    NodeBase(xmlNodePtr node, DomDocument* owner);

    xmlNodePtr m_node;

private:
    DomDocument* m_owner;  // a counted reference; null for the document object
};

// The wrapper of a node, or null for a node that is not the layer's.
NodeBase* Unwrap(IUnknown* unknown);
// A new reference to the node's wrapper (made when it has none), or null when memory runs out.
IXMLDOMNode* Wrap(xmlNodePtr node);
// *out receives the node's wrapper: S_OK, or S_FALSE and null for a null node; E_POINTER for a null out.
HRESULT HandOut(xmlNodePtr node, IXMLDOMNode** out);
template <class I>
HRESULT HandOutAs(xmlNodePtr node, I** out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    if (!node)
    {
        return S_FALSE;
    }
    Microsoft::WRL::ComPtr<IXMLDOMNode> wrapper;
    wrapper.Attach(Wrap(node));
    if (!wrapper)
    {
        return E_OUTOFMEMORY;
    }
    return wrapper->QueryInterface(__uuidof(I), reinterpret_cast<void**>(out));
}

// The behaviour of IXMLDOMNode, shared by every kind of node object.
namespace nodeops
{
HRESULT NodeName(NodeBase& self, BSTR* name);
HRESULT NodeValue(NodeBase& self, VARIANT* value);
HRESULT PutNodeValue(NodeBase& self, const VARIANT& value);
HRESULT NodeType(NodeBase& self, DOMNodeType* type);
HRESULT ParentNode(NodeBase& self, IXMLDOMNode** parent);
HRESULT ChildNodes(NodeBase& self, IXMLDOMNodeList** list);
HRESULT FirstChild(NodeBase& self, IXMLDOMNode** child);
HRESULT LastChild(NodeBase& self, IXMLDOMNode** child);
HRESULT PreviousSibling(NodeBase& self, IXMLDOMNode** sibling);
HRESULT NextSibling(NodeBase& self, IXMLDOMNode** sibling);
HRESULT Attributes(NodeBase& self, IXMLDOMNamedNodeMap** map);
HRESULT RemoveChild(NodeBase& self, IXMLDOMNode* child, IXMLDOMNode** removed);
HRESULT AppendChild(NodeBase& self, IXMLDOMNode* child, IXMLDOMNode** appended);
HRESULT HasChildNodes(NodeBase& self, VARIANT_BOOL* hasChild);
HRESULT OwnerDocument(NodeBase& self, IXMLDOMDocument** document);
HRESULT CloneNode(NodeBase& self, VARIANT_BOOL deep, IXMLDOMNode** clone);
HRESULT Text(NodeBase& self, BSTR* text);
HRESULT PutText(NodeBase& self, BSTR text);
HRESULT Xml(NodeBase& self, BSTR* xml);
HRESULT SelectNodes(NodeBase& self, BSTR query, IXMLDOMNodeList** list);
HRESULT SelectSingleNode(NodeBase& self, BSTR query, IXMLDOMNode** node);
HRESULT NamespaceUri(NodeBase& self, BSTR* uri);
HRESULT Prefix(NodeBase& self, BSTR* prefix);
HRESULT BaseName(NodeBase& self, BSTR* name);
}  // namespace nodeops

// A node object of interface I (IXMLDOMNode or one derived from it).
template <class I>
class NodeImpl : public I, public NodeBase
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
        {
            return E_POINTER;
        }
        *ppvObject = nullptr;
        if (riid == IID_IUnknown || riid == __uuidof(IXMLDOMNode) || riid == __uuidof(I))
        {
            *ppvObject = static_cast<I*>(this);
            AddRef();
        }
        else
        {
            *ppvObject = QueryOther(riid);
        }
        if (!*ppvObject)
        {
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }
    IXMLDOMNode* Interface() override { return this; }

    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override { return nodeops::NodeName(*this, name); }
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override { return nodeops::NodeValue(*this, value); }
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) override { return nodeops::PutNodeValue(*this, value); }
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override { return nodeops::NodeType(*this, type); }
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override
    {
        return nodeops::ParentNode(*this, parent);
    }
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** list) override
    {
        return nodeops::ChildNodes(*this, list);
    }
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override { return nodeops::FirstChild(*this, child); }
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) override { return nodeops::LastChild(*this, child); }
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) override
    {
        return nodeops::PreviousSibling(*this, sibling);
    }
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override
    {
        return nodeops::NextSibling(*this, sibling);
    }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** map) override
    {
        return nodeops::Attributes(*this, map);
    }
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) override
    {
        return nodeops::RemoveChild(*this, child, removed);
    }
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) override
    {
        return nodeops::AppendChild(*this, child, appended);
    }
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) override
    {
        return nodeops::HasChildNodes(*this, hasChild);
    }
    HRESULT STDMETHODCALLTYPE get_ownerDocument(IXMLDOMDocument** document) override
    {
        return nodeops::OwnerDocument(*this, document);
    }
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override
    {
        return nodeops::CloneNode(*this, deep, clone);
    }
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override { return nodeops::Text(*this, text); }
    HRESULT STDMETHODCALLTYPE put_text(BSTR text) override { return nodeops::PutText(*this, text); }
    HRESULT STDMETHODCALLTYPE get_nodeTypedValue(VARIANT* value) override
    {
        if (!value)
        {
            return E_POINTER;
        }
        VariantInit(value);
        BSTR text = nullptr;
        const HRESULT hr = nodeops::Text(*this, &text);
        if (SUCCEEDED(hr))
        {
            value->vt = VT_BSTR;
            value->bstrVal = text;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override { return nodeops::Xml(*this, xml); }
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR query, IXMLDOMNodeList** list) override
    {
        return nodeops::SelectNodes(*this, query, list);
    }
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR query, IXMLDOMNode** node) override
    {
        return nodeops::SelectSingleNode(*this, query, node);
    }
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override { return nodeops::NamespaceUri(*this, uri); }
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override { return nodeops::Prefix(*this, prefix); }
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override { return nodeops::BaseName(*this, name); }

protected:
    NodeImpl(xmlNodePtr node, DomDocument* owner) : NodeBase(node, owner) {}
    ~NodeImpl() override = default;

    // Further interfaces of a derived object, with a reference added; null when it has none.
    virtual void* QueryOther(REFIID) { return nullptr; }

private:
    std::atomic<ULONG> m_references{1};
};

// Text, CDATA sections, comments and processing instructions.
class PlainNode final : public NodeImpl<IXMLDOMNode>
{
public:
    PlainNode(xmlNodePtr node, DomDocument& owner) : NodeImpl(node, &owner) {}
};

class ElementNode final : public NodeImpl<IXMLDOMElement>
{
public:
    ElementNode(xmlNodePtr node, DomDocument& owner) : NodeImpl(node, &owner) {}

    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* tagName) override { return nodeops::NodeName(*this, tagName); }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) override;
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) override;
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override;
};

class AttributeNode final : public NodeImpl<IXMLDOMAttribute>
{
public:
    AttributeNode(xmlNodePtr node, DomDocument& owner) : NodeImpl(node, &owner) {}

    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return nodeops::NodeName(*this, name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return nodeops::NodeValue(*this, value); }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT value) override { return nodeops::PutNodeValue(*this, value); }
};

}  // namespace tesklayer::xml

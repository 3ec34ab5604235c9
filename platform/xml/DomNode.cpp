/*
 * Gives libxml2 nodes their COM wrappers and carries out the DOM operations the node kinds share.
 * A node has at most one live wrapper, recorded in its _private field: Wrap reuses it or makes
 * one, and the wrapper's destructor clears the field. Wrappers hold a reference to their document,
 * so the tree outlives them. The nodeops functions take the wrapper as self, work on its xmlNode
 * and return results mostly through HandOut, leaving tree changes, queries and lists to helpers.
 * The element methods at the end build on the attribute functions, which also cover namespace
 * declarations.
 */
#include "xml/DomNode.h"

#include <new>

#include "xml/DomCollections.h"
#include "xml/DomDocument.h"
#include "xml/DomTree.h"
#include "xml/DomXPath.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

// xmlNodeGetContent returns a buffer the caller must free, so it is copied and released here. For
// an element it joins the text of all descendants.
std::string Content(xmlNodePtr node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(View(content));
    xmlFree(content);
    return text;
}

// Decides for both NodeValue and PutNodeValue which kinds have a value; elements and documents do
// not.
bool HasValue(xmlNodePtr node)
{
    switch (node->type)
    {
        case XML_ATTRIBUTE_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            return true;
        default:
            return false;
    }
}

// A copy starts without wrappers of its own.
void ClearWrappers(xmlNodePtr node)
{
    // If a copied node carried its source's pointer, Wrap would hand out the source's wrapper for
    // it.
    node->_private = nullptr;
    if (node->type == XML_ELEMENT_NODE)
    {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        {
            ClearWrappers(reinterpret_cast<xmlNodePtr>(attribute));
        }
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
    {
        ClearWrappers(child);
    }
}

// Level and format are 0, so no indentation is added. A failed buffer allocation gives an empty
// string.
std::string Dump(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
    {
        return {};
    }
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(View(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// The local name and prefix of a node, also of one made with a prefixed name in no namespace.
void NameParts(xmlNodePtr node, std::string& prefix, std::string& local)
{
    // With a namespace record, name holds only the local part and the prefix comes from the
    // record. The type is tested first because a document node has other data where ns would be.
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns)
    {
        prefix = std::string(View(node->ns->prefix));
        local = std::string(View(node->name));
        return;
    }
    if (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE)
    {
        // Without a record the prefix is still part of the name, so p:a is split into p and a.
        SplitQualifiedName(std::string(View(node->name)), prefix, local);
        return;
    }
    prefix.clear();
    local = QualifiedName(node);
}

}  // namespace

// Registers the wrapper on its node and takes the reference that keeps the document, and with it
// the node, alive.
NodeBase::NodeBase(xmlNodePtr node, DomDocument* owner) : m_node(node), m_owner(owner)
{
    if (m_node)
    {
        m_node->_private = this;
    }
    if (m_owner)
    {
        m_owner->AddRef();
    }
}

// The node is cleared before the owner is released, because this may be the last reference and the
// document's destructor frees the node. The comparison with this leaves another wrapper's
// registration alone.
NodeBase::~NodeBase()
{
    if (m_node && m_node->_private == this)
    {
        m_node->_private = nullptr;
    }
    if (m_owner)
    {
        m_owner->Release();
    }
}

// Only the document has no owner, so a null m_owner means that this object is the DomDocument.
DomDocument& NodeBase::Owner()
{
    return m_owner ? *m_owner : static_cast<DomDocument&>(*this);
}

// Moves the wrapper's reference to another document; does nothing for a document or an unchanged
// owner. Release may destroy the old document together with its nodes, so the node must have left
// that tree before this is called.
void NodeBase::Rebind(DomDocument& owner)
{
    if (!m_owner || m_owner == &owner)
    {
        return;
    }
    owner.AddRef();
    std::exchange(m_owner, &owner)->Release();
}

// Returns a borrowed pointer without adding a reference. Null, or an object not built on NodeBase,
// gives null, which RemoveChild and AppendChild report as E_INVALIDARG.
NodeBase* Unwrap(IUnknown* unknown)
{
    return unknown ? dynamic_cast<NodeBase*>(unknown) : nullptr;
}

// Returns a reference the caller owns, or null when memory runs out; node must not be null.
// Reusing the registered wrapper means that asking twice for the same node gives the same object,
// so COM identity comparisons hold.
IXMLDOMNode* Wrap(xmlNodePtr node)
{
    if (node->_private)
    {
        IXMLDOMNode* existing = static_cast<NodeBase*>(node->_private)->Interface();
        existing->AddRef();
        return existing;
    }
    DomDocument& owner = OwnerOf(node);
    switch (node->type)
    {
        case XML_ELEMENT_NODE:
            return new (std::nothrow) ElementNode(node, owner);
        case XML_ATTRIBUTE_NODE:
            return new (std::nothrow) AttributeNode(node, owner);
        default:
            return new (std::nothrow) PlainNode(node, owner);
    }
}

// A null node means there is nothing to return and gives S_FALSE with a null result, so callers
// can pass a libxml2 link straight in. For a real node, a null result means memory ran out.
HRESULT HandOut(xmlNodePtr node, IXMLDOMNode** out)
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
    *out = Wrap(node);
    return *out ? S_OK : E_OUTOFMEMORY;
}

namespace nodeops
{

HRESULT NodeName(NodeBase& self, BSTR* name)
{
    return HandOutText(QualifiedName(self.Node()), name);
}

HRESULT NodeValue(NodeBase& self, VARIANT* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    VariantInit(value);
    if (!HasValue(self.Node()))
    {
        value->vt = VT_NULL;
        return S_FALSE;
    }
    return HandOutVariantText(Content(self.Node()), value);
}

// The value is converted before the kind is checked, so an unusable variant gives E_INVALIDARG
// even on an element, which otherwise gives E_FAIL.
HRESULT PutNodeValue(NodeBase& self, const VARIANT& value)
{
    std::string text;
    if (!VariantText(value, text))
    {
        return E_INVALIDARG;
    }
    if (!HasValue(self.Node()))
    {
        return E_FAIL;
    }
    return ReplaceChildrenWithText(self.Node(), text);
}

HRESULT NodeType(NodeBase& self, DOMNodeType* type)
{
    if (!type)
    {
        return E_POINTER;
    }
    switch (self.Node()->type)
    {
        case XML_ELEMENT_NODE:
            *type = NODE_ELEMENT;
            break;
        case XML_ATTRIBUTE_NODE:
            *type = NODE_ATTRIBUTE;
            break;
        case XML_TEXT_NODE:
            *type = NODE_TEXT;
            break;
        case XML_CDATA_SECTION_NODE:
            *type = NODE_CDATA_SECTION;
            break;
        case XML_ENTITY_REF_NODE:
            *type = NODE_ENTITY_REFERENCE;
            break;
        case XML_PI_NODE:
            *type = NODE_PROCESSING_INSTRUCTION;
            break;
        case XML_COMMENT_NODE:
            *type = NODE_COMMENT;
            break;
        case XML_DOCUMENT_NODE:
            *type = NODE_DOCUMENT;
            break;
        // Kinds without a case here, such as a DTD node, report NODE_INVALID and still return
        // S_OK.
        default:
            *type = NODE_INVALID;
            break;
    }
    return S_OK;
}

HRESULT ParentNode(NodeBase& self, IXMLDOMNode** parent)
{
    xmlNodePtr node = self.Node();
    // libxml2 links an attribute to its element as parent, but in the DOM an attribute has no
    // parent.
    if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_DOCUMENT_NODE)
    {
        return HandOut(nullptr, parent);
    }
    return HandOut(node->parent, parent);
}

HRESULT ChildNodes(NodeBase& self, IXMLDOMNodeList** list)
{
    return MakeChildList(self, list);
}

HRESULT FirstChild(NodeBase& self, IXMLDOMNode** child)
{
    return HandOut(self.Node()->children, child);
}

HRESULT LastChild(NodeBase& self, IXMLDOMNode** child)
{
    return HandOut(self.Node()->last, child);
}

HRESULT PreviousSibling(NodeBase& self, IXMLDOMNode** sibling)
{
    xmlNodePtr node = self.Node();
    // The prev and next links of an attribute lead to the element's other attributes, which the
    // DOM does not count as siblings.
    return HandOut(node->type == XML_ATTRIBUTE_NODE ? nullptr : node->prev, sibling);
}

HRESULT NextSibling(NodeBase& self, IXMLDOMNode** sibling)
{
    xmlNodePtr node = self.Node();
    return HandOut(node->type == XML_ATTRIBUTE_NODE ? nullptr : node->next, sibling);
}

HRESULT Attributes(NodeBase& self, IXMLDOMNamedNodeMap** map)
{
    if (!map)
    {
        return E_POINTER;
    }
    *map = nullptr;
    if (self.Node()->type != XML_ELEMENT_NODE)
    {
        return S_FALSE;
    }
    return MakeAttributeMap(self, map);
}

HRESULT RemoveChild(NodeBase& self, IXMLDOMNode* child, IXMLDOMNode** removed)
{
    if (removed)
    {
        *removed = nullptr;
    }
    NodeBase* base = Unwrap(child);
    if (!base)
    {
        return E_INVALIDARG;
    }
    xmlNodePtr node = base->Node();
    // The type test is needed as well: an attribute's parent is its element, so the comparison
    // alone would let it pass as a child.
    if (node->type == XML_ATTRIBUTE_NODE || node->parent != self.Node())
    {
        return E_INVALIDARG;
    }
    DetachNode(node);
    // The caller gets back the pointer it passed in, with a reference added for the second copy.
    if (removed)
    {
        *removed = child;
        child->AddRef();
    }
    return S_OK;
}

HRESULT AppendChild(NodeBase& self, IXMLDOMNode* child, IXMLDOMNode** appended)
{
    if (appended)
    {
        *appended = nullptr;
    }
    NodeBase* base = Unwrap(child);
    if (!base)
    {
        return E_INVALIDARG;
    }
    // The caller's reference keeps the child's wrapper; ours keeps it while it moves.
    ComPtr<IXMLDOMNode> keep(child);
    const HRESULT hr = AppendNode(self.Node(), base->Node());
    if (FAILED(hr))
    {
        return hr;
    }
    if (appended)
    {
        *appended = child;
        child->AddRef();
    }
    return S_OK;
}

HRESULT HasChildNodes(NodeBase& self, VARIANT_BOOL* hasChild)
{
    if (!hasChild)
    {
        return E_POINTER;
    }
    const bool has = self.Node()->children != nullptr;
    *hasChild = has ? VARIANT_TRUE : VARIANT_FALSE;
    return has ? S_OK : S_FALSE;
}

// A document has no owner document and gives S_FALSE. Other nodes ask through their xmlDoc, so the
// answer follows the tree they are in.
HRESULT OwnerDocument(NodeBase& self, IXMLDOMDocument** document)
{
    if (!document)
    {
        return E_POINTER;
    }
    *document = nullptr;
    if (self.Node()->type == XML_DOCUMENT_NODE)
    {
        return S_FALSE;
    }
    return OwnerOf(self.Node()).QueryInterface(__uuidof(IXMLDOMDocument), reinterpret_cast<void**>(document));
}

// The copy belongs to the same document but has no parent. An attribute is rebuilt from its name
// and content, with a namespace record of its own that the document keeps.
HRESULT CloneNode(NodeBase& self, VARIANT_BOOL deep, IXMLDOMNode** clone)
{
    if (!clone)
    {
        return E_POINTER;
    }
    *clone = nullptr;
    xmlNodePtr node = self.Node();
    DomDocument& owner = OwnerOf(node);
    xmlNodePtr copy = nullptr;
    if (node->type == XML_ATTRIBUTE_NODE)
    {
        auto* attribute = reinterpret_cast<xmlAttrPtr>(xmlNewDocProp(node->doc, node->name, XmlString(Content(node))));
        if (attribute && node->ns)
        {
            xmlNsPtr own = xmlNewNs(nullptr, node->ns->href, node->ns->prefix);
            if (own)
            {
                owner.KeepNamespace(own);
            }
            attribute->ns = own;
        }
        copy = reinterpret_cast<xmlNodePtr>(attribute);
    }
    else if (node->type == XML_DOCUMENT_NODE)
    {
        // DomDocument overrides cloneNode, since copying a document takes a new owning object and
        // not just a node.
        return E_NOTIMPL;
    }
    else
    {
        // Level 2 copies an element with its attributes and declarations, without its children.
        copy = xmlDocCopyNode(node, node->doc, deep != VARIANT_FALSE ? 1 : 2);
    }
    if (!copy)
    {
        return E_OUTOFMEMORY;
    }
    // Clearing must come before HandOut, whose Wrap trusts _private. Registering the copy as an
    // orphan lets the document free it if it is never inserted.
    ClearWrappers(copy);
    owner.AddOrphan(copy);
    return HandOut(copy, clone);
}

HRESULT Text(NodeBase& self, BSTR* text)
{
    return HandOutText(Content(self.Node()), text);
}

// Unlike PutNodeValue this also works on elements, where the text takes the place of the children.
HRESULT PutText(NodeBase& self, BSTR text)
{
    if (self.Node()->type == XML_DOCUMENT_NODE)
    {
        return E_FAIL;
    }
    return ReplaceChildrenWithText(self.Node(), ToUtf8(text));
}

HRESULT Xml(NodeBase& self, BSTR* xml)
{
    std::string text = Dump(self.Node());
    // libxml2 dumps an attribute with the blank that separates it from the tag name, so a leading
    // space before a="1" is cut off.
    if (self.Node()->type == XML_ATTRIBUTE_NODE && !text.empty() && text.front() == ' ')
    {
        text.erase(0, 1);
    }
    return HandOutText(text, xml);
}

HRESULT SelectNodes(NodeBase& self, BSTR query, IXMLDOMNodeList** list)
{
    if (!list)
    {
        return E_POINTER;
    }
    *list = nullptr;
    std::vector<xmlNodePtr> found;
    const HRESULT hr = SelectXPath(self.Node(), ToUtf8(query), OwnerOf(self.Node()).SelectionNamespaces(), found);
    if (FAILED(hr))
    {
        return hr;
    }
    // Each hit is wrapped at once and the list holds the references, so later tree changes do not
    // alter the selection. If one wrapper cannot be made, those already made are released and no
    // list is returned.
    std::vector<ComPtr<IXMLDOMNode>> nodes;
    nodes.reserve(found.size());
    for (xmlNodePtr node : found)
    {
        ComPtr<IXMLDOMNode> wrapper;
        wrapper.Attach(Wrap(node));
        if (!wrapper)
        {
            return E_OUTOFMEMORY;
        }
        nodes.push_back(std::move(wrapper));
    }
    return MakeSelectionList(std::move(nodes), list);
}

// Runs the whole query but wraps only the first hit. No hit gives S_FALSE and a null node.
HRESULT SelectSingleNode(NodeBase& self, BSTR query, IXMLDOMNode** node)
{
    if (!node)
    {
        return E_POINTER;
    }
    *node = nullptr;
    std::vector<xmlNodePtr> found;
    const HRESULT hr = SelectXPath(self.Node(), ToUtf8(query), OwnerOf(self.Node()).SelectionNamespaces(), found);
    if (FAILED(hr))
    {
        return hr;
    }
    return HandOut(found.empty() ? nullptr : found.front(), node);
}

HRESULT NamespaceUri(NodeBase& self, BSTR* uri)
{
    xmlNodePtr node = self.Node();
    const bool named = node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE;
    // An element made as p:a without a URI has no record, so its namespace is empty although
    // Prefix returns p.
    return HandOutText(named && node->ns ? View(node->ns->href) : std::string_view(), uri);
}

HRESULT Prefix(NodeBase& self, BSTR* prefix)
{
    std::string before;
    std::string local;
    NameParts(self.Node(), before, local);
    return HandOutText(before, prefix);
}

HRESULT BaseName(NodeBase& self, BSTR* name)
{
    std::string prefix;
    std::string local;
    NameParts(self.Node(), prefix, local);
    return HandOutText(local, name);
}

}  // namespace nodeops

HRESULT STDMETHODCALLTYPE ElementNode::getAttribute(BSTR name, VARIANT* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    VariantInit(value);
    ComPtr<IXMLDOMNode> attribute;
    const HRESULT hr = FindAttribute(*this, ToUtf8(name), &attribute);
    // Anything but S_OK means there is no attribute to read, so the variant becomes VT_NULL and
    // the code is passed on.
    if (hr != S_OK)
    {
        value->vt = VT_NULL;
        return hr;
    }
    return attribute->get_nodeValue(value);
}

HRESULT STDMETHODCALLTYPE ElementNode::setAttribute(BSTR name, VARIANT value)
{
    std::string text;
    if (SysStringLen(name) == 0 || !VariantText(value, text))
    {
        return E_INVALIDARG;
    }
    return SetAttributeText(*this, ToUtf8(name), text);
}

HRESULT STDMETHODCALLTYPE ElementNode::removeAttribute(BSTR name)
{
    const HRESULT hr = RemoveAttribute(*this, ToUtf8(name), nullptr);
    // Success codes other than S_OK are flattened, so the caller sees either an error or S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT STDMETHODCALLTYPE ElementNode::getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode)
{
    if (!attributeNode)
    {
        return E_POINTER;
    }
    *attributeNode = nullptr;
    ComPtr<IXMLDOMNode> attribute;
    const HRESULT hr = FindAttribute(*this, ToUtf8(name), &attribute);
    if (hr != S_OK)
    {
        return hr;
    }
    return attribute.As(attributeNode);
}

HRESULT STDMETHODCALLTYPE ElementNode::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced)
{
    if (replaced)
    {
        *replaced = nullptr;
    }
    ComPtr<IXMLDOMNode> old;
    // The replaced attribute is asked for only when the caller wants it. It arrives as a plain
    // node and is converted to the attribute interface below.
    const HRESULT hr = SetAttributeNode(*this, attribute, nullptr, replaced ? &old : nullptr);
    if (FAILED(hr))
    {
        return hr;
    }
    if (replaced && old)
    {
        return old.As(replaced);
    }
    return S_OK;
}

}  // namespace tesklayer::xml

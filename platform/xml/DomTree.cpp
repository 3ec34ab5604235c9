#include "xml/DomTree.h"

#include <msxml6.h>

#include "xml/DomDocument.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

bool IsXmlPrefix(const xmlChar* prefix)
{
    return prefix && xmlStrEqual(prefix, reinterpret_cast<const xmlChar*>("xml"));
}

bool SamePrefix(const xmlChar* a, const xmlChar* b)
{
    if (!a || !b)
    {
        return a == b;
    }
    return xmlStrEqual(a, b) != 0;
}

// The declaration of prefix in scope at element: its own first, then its ancestors'.
xmlNsPtr FindBinding(xmlNodePtr element, const xmlChar* prefix)
{
    for (xmlNodePtr node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent)
    {
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
        {
            if (SamePrefix(ns->prefix, prefix))
            {
                return ns;
            }
        }
    }
    return nullptr;
}

// A new declaration of href on element under prefix, or under a numbered variant when the element already
// declares that prefix otherwise. Attributes cannot use the default namespace, so they ask for a prefix.
xmlNsPtr DeclareOn(xmlNodePtr element, const xmlChar* href, const xmlChar* prefix, bool needPrefix)
{
    if (!(needPrefix && !prefix))
    {
        if (xmlNsPtr ns = xmlNewNs(element, href, prefix))
        {
            return ns;
        }
    }
    const std::string stem = prefix ? std::string(View(prefix)) : std::string("ns");
    for (int number = 1; number < 1000; ++number)
    {
        const std::string candidate = stem + std::to_string(number);
        if (!FindBinding(element, XmlString(candidate)))
        {
            if (xmlNsPtr ns = xmlNewNs(element, href, XmlString(candidate)))
            {
                return ns;
            }
        }
    }
    return nullptr;
}

// The namespace record that node (an element or attribute, whose element is scope) should use.
xmlNsPtr Rebind(xmlNodePtr scope, xmlNsPtr used, bool isAttribute)
{
    if (IsXmlPrefix(used->prefix))
    {
        return xmlSearchNs(scope->doc, scope, used->prefix);
    }
    xmlNsPtr bound = FindBinding(scope, used->prefix);
    if (bound == used)
    {
        return used;
    }
    if (bound && xmlStrEqual(bound->href, used->href))
    {
        return bound;
    }
    return DeclareOn(scope, used->href, used->prefix, isAttribute);
}

void BindElement(xmlNodePtr element, DomDocument& owner)
{
    // Declarations that repeat the binding in scope above go; the nodes that used them bind to the one above.
    xmlNodePtr parent = element->parent && element->parent->type == XML_ELEMENT_NODE ? element->parent : nullptr;
    if (parent)
    {
        xmlNsPtr* link = &element->nsDef;
        while (*link)
        {
            xmlNsPtr ns = *link;
            xmlNsPtr above = FindBinding(parent, ns->prefix);
            if (above && xmlStrEqual(above->href, ns->href))
            {
                *link = ns->next;
                ns->next = nullptr;
                owner.KeepNamespace(ns);
            }
            else
            {
                link = &ns->next;
            }
        }
    }
    if (element->ns)
    {
        element->ns = Rebind(element, element->ns, false);
    }
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
    {
        if (attribute->ns)
        {
            attribute->ns = Rebind(element, attribute->ns, true);
        }
    }
    for (xmlNodePtr child = element->children; child; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            BindElement(child, owner);
        }
    }
}

// The wrappers in the subtree take their reference from the document that owns it now.
void RebindWrappers(xmlNodePtr node, DomDocument& owner)
{
    if (node->_private)
    {
        static_cast<NodeBase*>(node->_private)->Rebind(owner);
    }
    if (node->type == XML_ELEMENT_NODE)
    {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        {
            RebindWrappers(reinterpret_cast<xmlNodePtr>(attribute), owner);
        }
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
    {
        RebindWrappers(child, owner);
    }
}

void LinkLast(xmlNodePtr parent, xmlNodePtr child)
{
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
    {
        parent->last->next = child;
    }
    else
    {
        parent->children = child;
    }
    parent->last = child;
}

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node)
{
    for (xmlNodePtr walk = node; walk; walk = walk->parent)
    {
        if (walk == candidate)
        {
            return true;
        }
    }
    return false;
}

bool CanHold(xmlNodePtr parent, xmlNodePtr child)
{
    switch (child->type)
    {
        case XML_ELEMENT_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (parent->type != XML_ELEMENT_NODE)
            {
                return false;
            }
            break;
        default:
            return false;
    }
    if (parent->type == XML_DOCUMENT_NODE)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            // A document has one document element.
            for (xmlNodePtr existing = parent->children; existing; existing = existing->next)
            {
                if (existing->type == XML_ELEMENT_NODE && existing != child)
                {
                    return false;
                }
            }
        }
        return true;
    }
    return parent->type == XML_ELEMENT_NODE;
}

// Takes the subtree (already unlinked) over into the document of its new place.
void Adopt(xmlNodePtr root, xmlDocPtr doc)
{
    if (root->doc != doc)
    {
        xmlSetTreeDoc(root, doc);
    }
}

}  // namespace

std::string QualifiedName(xmlNodePtr node)
{
    switch (node->type)
    {
        case XML_TEXT_NODE:
            return "#text";
        case XML_CDATA_SECTION_NODE:
            return "#cdata-section";
        case XML_COMMENT_NODE:
            return "#comment";
        case XML_DOCUMENT_NODE:
            return "#document";
        default:
            break;
    }
    std::string name(View(node->name));
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns && node->ns->prefix)
    {
        return std::string(View(node->ns->prefix)) + ":" + name;
    }
    return name;
}

HRESULT AppendNode(xmlNodePtr parent, xmlNodePtr child)
{
    if (!CanHold(parent, child) || IsAncestorOrSelf(child, parent))
    {
        return XML_E_HIERARCHY;
    }
    DomDocument& from = OwnerOf(child);
    DomDocument& to = OwnerOf(parent);
    // Keeps the source alive until the subtree has let go of its namespace records.
    Microsoft::WRL::ComPtr<IXMLDOMDocument2> keepSource(&from);
    if (child->parent)
    {
        xmlUnlinkNode(child);
    }
    else
    {
        from.RemoveOrphan(child);
    }
    LinkLast(parent, child);
    Adopt(child, to.Doc());
    if (child->type == XML_ELEMENT_NODE)
    {
        BindElement(child, to);
    }
    RebindWrappers(child, to);
    return S_OK;
}

void DetachNode(xmlNodePtr node)
{
    if (!node->parent)
    {
        return;
    }
    xmlUnlinkNode(node);
    DomDocument& owner = OwnerOf(node);
    owner.AddOrphan(node);
    if (node->type == XML_ELEMENT_NODE)
    {
        BindElement(node, owner);
    }
    else if (node->type == XML_ATTRIBUTE_NODE)
    {
        // A detached attribute keeps its namespace in a record of its own.
        auto* attribute = reinterpret_cast<xmlAttrPtr>(node);
        if (attribute->ns && !IsXmlPrefix(attribute->ns->prefix))
        {
            xmlNsPtr own = xmlNewNs(nullptr, attribute->ns->href, attribute->ns->prefix);
            if (own)
            {
                owner.KeepNamespace(own);
                attribute->ns = own;
            }
        }
    }
}

HRESULT ReplaceChildrenWithText(xmlNodePtr node, const std::string& text)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_COMMENT_NODE ||
        node->type == XML_PI_NODE)
    {
        xmlNodeSetContent(node, XmlString(text));
        return S_OK;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
    {
        return E_FAIL;
    }
    while (node->children)
    {
        xmlNodePtr child = node->children;
        if (node->type == XML_ATTRIBUTE_NODE)
        {
            // An attribute's value nodes never reach a caller as children worth keeping.
            xmlUnlinkNode(child);
            OwnerOf(node).AddOrphan(child);
        }
        else
        {
            DetachNode(child);
        }
    }
    if (text.empty())
    {
        return S_OK;
    }
    xmlNodePtr textNode = xmlNewDocText(node->doc, XmlString(text));
    if (!textNode)
    {
        return E_OUTOFMEMORY;
    }
    LinkLast(node, textNode);
    return S_OK;
}

HRESULT AttachAttribute(xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr* replaced)
{
    *replaced = nullptr;
    auto* node = reinterpret_cast<xmlNodePtr>(attribute);
    if (attribute->parent == element)
    {
        return S_OK;
    }
    if (attribute->parent)
    {
        // An attribute belongs to one element at a time.
        return XML_E_HIERARCHY;
    }
    DomDocument& from = OwnerOf(node);
    DomDocument& to = OwnerOf(element);
    Microsoft::WRL::ComPtr<IXMLDOMDocument2> keepSource(&from);
    from.RemoveOrphan(node);
    Adopt(node, to.Doc());

    const std::string name = QualifiedName(node);
    xmlAttrPtr old = nullptr;
    for (xmlAttrPtr existing = element->properties; existing; existing = existing->next)
    {
        if (QualifiedName(reinterpret_cast<xmlNodePtr>(existing)) == name)
        {
            old = existing;
            break;
        }
    }
    attribute->parent = element;
    if (old)
    {
        // In the place of the one it replaces.
        attribute->prev = old->prev;
        attribute->next = old->next;
        if (old->prev)
        {
            old->prev->next = attribute;
        }
        else
        {
            element->properties = attribute;
        }
        if (old->next)
        {
            old->next->prev = attribute;
        }
        old->prev = nullptr;
        old->next = nullptr;
        old->parent = nullptr;
        to.AddOrphan(reinterpret_cast<xmlNodePtr>(old));
        *replaced = old;
    }
    else
    {
        attribute->next = nullptr;
        attribute->prev = nullptr;
        if (!element->properties)
        {
            element->properties = attribute;
        }
        else
        {
            xmlAttrPtr last = element->properties;
            while (last->next)
            {
                last = last->next;
            }
            last->next = attribute;
            attribute->prev = last;
        }
    }
    if (attribute->ns)
    {
        attribute->ns = Rebind(element, attribute->ns, true);
    }
    RebindWrappers(node, to);
    return S_OK;
}

xmlNsPtr OwnDeclaration(xmlNodePtr element, const std::string& prefix)
{
    const xmlChar* wanted = prefix.empty() ? nullptr : XmlString(prefix);
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
    {
        if (SamePrefix(ns->prefix, wanted))
        {
            return ns;
        }
    }
    return nullptr;
}

HRESULT DeclareNamespace(xmlNodePtr element, const std::string& prefix, const std::string& uri)
{
    if (prefix == "xml" || prefix == "xmlns" || (!prefix.empty() && uri.empty()))
    {
        return E_INVALIDARG;
    }
    if (xmlNsPtr own = OwnDeclaration(element, prefix))
    {
        // The record stays, so the nodes that use it follow the new URI, as a changed declaration means.
        xmlChar* href = xmlStrdup(XmlString(uri));
        if (!href)
        {
            return E_OUTOFMEMORY;
        }
        xmlFree(const_cast<xmlChar*>(own->href));
        own->href = href;
        return S_OK;
    }
    return xmlNewNs(element, XmlString(uri), prefix.empty() ? nullptr : XmlString(prefix)) ? S_OK : E_OUTOFMEMORY;
}

void BindNamespaces(xmlNodePtr root, DomDocument& owner)
{
    if (root->type == XML_ELEMENT_NODE)
    {
        BindElement(root, owner);
    }
}

}  // namespace tesklayer::xml

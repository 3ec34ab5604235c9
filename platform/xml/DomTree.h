// Changes to the shape of a tree, keeping the ownership and namespace rules of DomNode.h.
#pragma once

#include <string>

#include <libxml/tree.h>
#include <objbase.h>

namespace tesklayer::xml
{

class DomDocument;

// "prefix:local", or the local name; "#text", "#comment", "#cdata-section", "#document" for those nodes.
std::string QualifiedName(xmlNodePtr node);

// Makes child (attached anywhere, or detached, in any document) the last child of parent. Fails with
// XML_E_HIERARCHY for a move that would break the tree.
HRESULT AppendNode(xmlNodePtr parent, xmlNodePtr child);
// Detaches the node from its parent or element; its document keeps it.
void DetachNode(xmlNodePtr node);
// Replaces a node's children with one text node (none for an empty text).
HRESULT ReplaceChildrenWithText(xmlNodePtr node, const std::string& text);
// Sets a detached attribute on an element, replacing (and detaching) the attribute of the same qualified name,
// which *replaced receives (null when there was none).
HRESULT AttachAttribute(xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr* replaced);
// Declares prefix (empty: the default namespace) as uri on the element, replacing its own declaration of it.
HRESULT DeclareNamespace(xmlNodePtr element, const std::string& prefix, const std::string& uri);
// The element's own declaration of prefix (empty: the default one), or null.
xmlNsPtr OwnDeclaration(xmlNodePtr element, const std::string& prefix);

// Binds every namespace that the subtree uses to a declaration in scope, declaring where there is none and
// dropping the subtree's declarations that repeat one in scope above it.
void BindNamespaces(xmlNodePtr root, DomDocument& owner);

}  // namespace tesklayer::xml

// Node lists, the attribute map of an element, and the attributes that stand for namespace declarations.
#pragma once

#include <string>
#include <vector>

#include <msxml6.h>
#include <wrl/client.h>

#include "xml/DomNode.h"

namespace tesklayer::xml
{

// A live list of the node's children.
HRESULT MakeChildList(NodeBase& parent, IXMLDOMNodeList** list);
// A fixed list of nodes.
HRESULT MakeSelectionList(std::vector<Microsoft::WRL::ComPtr<IXMLDOMNode>> nodes, IXMLDOMNodeList** list);
// The live attribute map of an element: its namespace declarations in order, then its attributes in order.
HRESULT MakeAttributeMap(NodeBase& element, IXMLDOMNamedNodeMap** map);
// The attribute that stands for the element's declaration of prefix (empty: the default namespace).
HRESULT MakeNamespaceDeclaration(NodeBase& element, const std::string& prefix, IXMLDOMNode** node);

// Attribute operations of an element, by qualified name ("xmlns" and "xmlns:p" name declarations).
HRESULT FindAttribute(NodeBase& element, const std::string& name, IXMLDOMNode** attribute);
// Sets an attribute node (one of this layer's) on the element. *result receives the attribute as the element
// now holds it, *replaced the one it replaced; either may be null.
HRESULT SetAttributeNode(NodeBase& element, IXMLDOMNode* attribute, IXMLDOMNode** result, IXMLDOMNode** replaced);
HRESULT SetAttributeText(NodeBase& element, const std::string& name, const std::string& value);
HRESULT RemoveAttribute(NodeBase& element, const std::string& name, IXMLDOMNode** removed);

// "xmlns" or "xmlns:p": true, with p (empty for the default namespace).
bool IsDeclarationName(const std::string& name, std::string& prefix);

}  // namespace tesklayer::xml

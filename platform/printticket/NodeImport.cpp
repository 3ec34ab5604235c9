/*
 * Copies element trees between libxml2 documents and rewrites the qualified names held in their
 * attributes and text. ImportElement recurses through the source; TranslateName finds what a
 * prefix means where it was written, and Declare supplies the target root's declaration for that
 * namespace, adding one if needed. Declare puts new ones on the root alone, so copied nodes can
 * share them, and one made for an early node is reused by later ones. Only elements, attributes,
 * text and CDATA are carried over.
 */
#include "printticket/NodeImport.h"

#include <memory>

namespace tesklayer::printticket
{
namespace
{

struct NodeDeleter
{
    void operator()(xmlNode* node) const { xmlFreeNode(node); }
};
using OwnedNode = std::unique_ptr<xmlNode, NodeDeleter>;

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const char* Chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

template <class T>
T* Created(T* node)
{
    if (!node)
    {
        throw std::bad_alloc();
    }
    return node;
}

// An unprefixed attribute has no namespace, so `name` is matched bare, while `type` counts only in
// the schema instance namespace.
bool IsQnameAttribute(const xmlAttr* attribute)
{
    if (!attribute->ns)
    {
        return xmlStrEqual(attribute->name, Xml("name"));
    }
    return xmlStrEqual(attribute->ns->href, Xml(kXmlSchemaInstanceNamespace)) &&
           xmlStrEqual(attribute->name, Xml("type"));
}

bool DeclaresPrefix(const xmlNode* element, const xmlChar* prefix)
{
    for (const xmlNs* ns = element->nsDef; ns; ns = ns->next)
    {
        if (ns->prefix && xmlStrEqual(ns->prefix, prefix))
        {
            return true;
        }
    }
    return false;
}

bool DeclaresDefault(const xmlNode* element)
{
    for (const xmlNs* ns = element->nsDef; ns; ns = ns->next)
    {
        // An empty URI undeclares the default namespace, so it does not count as one.
        if (!ns->prefix && ns->href && *ns->href)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

// Neither document is owned and both must outlive the importer. The target needs its root already,
// as it is read once here.
NodeImporter::NodeImporter(xmlDoc* source, xmlDoc* target)
    : m_source(source), m_target(target), m_targetRoot(xmlDocGetRootElement(target))
{
}

xmlNode* NodeImporter::Import(xmlNode* element)
{
    return ImportElement(element);
}

std::string NodeImporter::Qualified(const xmlNs* ns, std::string_view localName)
{
    if (!ns || !ns->prefix)
    {
        return std::string(localName);
    }
    return std::string(Chars(ns->prefix)) + ":" + std::string(localName);
}

std::string NodeImporter::TranslateName(xmlNode* context, std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(':');
    const std::string prefix =
        colon == std::string_view::npos ? std::string() : std::string(qualifiedName.substr(0, colon));
    // Looked up from `context` upwards, since the same prefix can mean different namespaces at
    // different depths. If `a` stands for a URI that the target's root declares as `b`, `a:Foo`
    // becomes `b:Foo`.
    const xmlNs* ns = xmlSearchNs(m_source, context, prefix.empty() ? nullptr : Xml(prefix.c_str()));
    if (!ns)
    {
        // Nothing declares it: the name is plain text to every reader, and stays as written.
        return std::string(qualifiedName);
    }
    const std::string_view localName =
        colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    return Qualified(Declare(Chars(ns->href), prefix.empty() ? nullptr : prefix.c_str(), true), localName);
}

xmlNs* NodeImporter::Declare(const char* namespaceUri, const char* preferredPrefix, bool needsPrefix)
{
    const xmlChar* uri = Xml(namespaceUri);
    if (xmlStrEqual(uri, XML_XML_NAMESPACE))
    {
        // The xml prefix is predefined, so it is looked up and not declared anew.
        return Created(xmlSearchNs(m_target, m_targetRoot, Xml("xml")));
    }
    xmlNs* prefixed = nullptr;
    xmlNs* byDefault = nullptr;
    for (xmlNs* ns = m_targetRoot->nsDef; ns; ns = ns->next)
    {
        if (!xmlStrEqual(ns->href, uri))
        {
            continue;
        }
        if (!ns->prefix)
        {
            byDefault = ns;
        }
        else if (preferredPrefix && xmlStrEqual(ns->prefix, Xml(preferredPrefix)))
        {
            return ns;
        }
        else if (!prefixed)
        {
            prefixed = ns;
        }
    }
    // Within this class, a call without a preferred prefix comes from a name that used the default
    // namespace, so the target's default is tried first; otherwise a prefixed declaration goes
    // before it.
    if (!preferredPrefix && byDefault && !needsPrefix)
    {
        return byDefault;
    }
    if (prefixed)
    {
        return prefixed;
    }
    if (byDefault && !needsPrefix)
    {
        return byDefault;
    }
    std::string prefix = preferredPrefix ? preferredPrefix : "ns";
    // If the preferred prefix is declared at this point, it belongs to another URI, as a match
    // would have returned above. `psf` then becomes `psf_1`, or `psf_2` if that is taken too;
    // without a preference the first try is `ns_1`.
    if (!preferredPrefix || DeclaresPrefix(m_targetRoot, Xml(prefix.c_str())))
    {
        const std::string stem = prefix;
        for (int number = 1;; ++number)
        {
            prefix = stem + "_" + std::to_string(number);
            if (!DeclaresPrefix(m_targetRoot, Xml(prefix.c_str())))
            {
                break;
            }
        }
    }
    return Created(xmlNewNs(m_targetRoot, uri, Xml(prefix.c_str())));
}

bool NodeImporter::HoldsQname(xmlNode* valueElement)
{
    xmlChar* type = xmlGetNsProp(valueElement, Xml("type"), Xml(kXmlSchemaInstanceNamespace));
    if (!type)
    {
        return false;
    }
    const ResolvedName name = Resolve(m_source, valueElement, Trimmed(Chars(type)));
    // Freed only after Resolve, which reads a view into it.
    xmlFree(type);
    return name == ResolvedName{kXmlSchemaNamespace, "QName"};
}

xmlNode* NodeImporter::ImportElement(xmlNode* element)
{
    xmlNs* ns = element->ns ? Declare(Chars(element->ns->href), Chars(element->ns->prefix), false) : nullptr;
    // Owned until the release at the end, so a throw further down frees the copy and the children
    // already attached.
    OwnedNode copy(Created(xmlNewDocNode(m_target, ns, element->name, nullptr)));
    if (!element->ns && DeclaresDefault(m_targetRoot))
    {
        // An element of no namespace must not fall under the target's default one.
        Created(xmlNewNs(copy.get(), Xml(""), nullptr));
    }
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
    {
        std::string value = TextOf(reinterpret_cast<xmlNode*>(attribute));
        if (IsQnameAttribute(attribute))
        {
            value = TranslateName(element, Trimmed(value));
        }
        // An unprefixed attribute never takes the default namespace, hence the demand for a
        // prefix.
        xmlNs* attributeNs =
            attribute->ns ? Declare(Chars(attribute->ns->href), Chars(attribute->ns->prefix), true) : nullptr;
        Created(xmlNewNsProp(copy.get(), attributeNs, attribute->name, Xml(value.c_str())));
    }
    const bool textIsQname = IsElement(element, kFrameworkNamespace, "Value") && HoldsQname(element);
    for (xmlNode* child = element->children; child; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            xmlAddChild(copy.get(), ImportElement(child));
        }
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
        {
            // CDATA sections become plain text nodes here.
            std::string text = child->content ? Chars(child->content) : "";
            if (textIsQname)
            {
                text = TranslateName(element, Trimmed(text));
            }
            xmlAddChild(copy.get(), Created(xmlNewDocText(m_target, Xml(text.c_str()))));
        }
    }
    return copy.release();
}

}  // namespace tesklayer::printticket

// Carrying Print Schema content from one document into another. Print Schema names live in text (a `name`
// attribute, an xsi:type, a QName value), where the parser cannot follow their prefixes, so a copy rewrites them in
// the prefixes that the target's root declares, declaring there what it lacks.
#pragma once

#include <string>
#include <string_view>

#include "printticket/SchemaDocument.h"

namespace tesklayer::printticket
{

class NodeImporter
{
public:
    // Copies go into `target`, whose root element holds every declaration they need.
    NodeImporter(xmlDoc* source, xmlDoc* target);

    // A deep copy of a source element, owned by the target document but not yet linked into it.
    xmlNode* Import(xmlNode* element);

    // A qualified name written at `context` in the source, as the target writes it.
    std::string TranslateName(xmlNode* context, std::string_view qualifiedName);

    // The target root's declaration of the namespace, made under the preferred prefix (or a fresh one) when it has
    // none. With `needsPrefix`, a default declaration does not count (attributes and texts need a prefix).
    xmlNs* Declare(const char* namespaceUri, const char* preferredPrefix, bool needsPrefix);

    // "prefix:local" for a declaration, or "local" for a default one.
    static std::string Qualified(const xmlNs* ns, std::string_view localName);

private:
    xmlNode* ImportElement(xmlNode* element);
    bool HoldsQname(xmlNode* valueElement);

    xmlDoc* m_source;
    xmlDoc* m_target;
    xmlNode* m_targetRoot;
};

}  // namespace tesklayer::printticket

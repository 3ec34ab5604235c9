// A print-schema keyword: a namespace kind and a local name, never a prefixed string. The prefix that a document
// uses for the kind is found at run time, so one keyword table serves documents with any prefixes.
#pragma once

#include <string>

namespace base::xps::printschema
{

enum NamespaceKind : int
{
    // The Print Schema keywords namespace: public features, options and properties.
    KeywordsNamespace = 0,
    // The Print Schema framework namespace.
    FrameworkNamespace = 1,
    // The driver's private namespace, under the prefix that the driver INI names ("ns0000" by default).
    PrivateNamespace = 2,
    // The fixed private prefix "ns0000", whatever the driver INI says.
    DefaultPrivateNamespace = 3,
};

struct Qname
{
    int kind = KeywordsNamespace;  // a NamespaceKind
    std::wstring name;             // without prefix or colon

    friend bool operator==(const Qname&, const Qname&) = default;
};

}  // namespace base::xps::printschema

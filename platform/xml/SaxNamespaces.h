// The namespace bindings in scope while a SAX parse runs, element by element. The reader resolves names itself,
// from the start tag's attributes in document order, so that declarations can stand among the other attributes
// where the markup put them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tesklayer::xml
{

// The namespace of the xml prefix, always bound, and the one that declarations belong to.
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

struct NamespaceBinding
{
    std::string prefix;  // empty for the default namespace
    std::wstring widePrefix;
    std::wstring uri;  // empty: no namespace (an undeclared default)
};

class NamespaceScope
{
public:
    NamespaceScope();

    // Opens the scope of a new element.
    void Open();
    // Binds prefix (empty: the default namespace) in the innermost scope. False for what namespaces forbid: an
    // empty URI for a prefix, the xmlns prefix, the xml prefix to another namespace, or another prefix to the
    // xml or xmlns namespace.
    bool Declare(std::string_view prefix, std::string_view uri);
    // The bindings that the innermost scope declared, in declaration order.
    const NamespaceBinding* Declared(std::size_t& count) const;
    // Closes the innermost scope.
    void Close();

    // The URI of prefix (empty: the default namespace), or null for a prefix not in scope.
    const std::wstring* Find(std::string_view prefix) const;

private:
    std::vector<NamespaceBinding> m_bindings;
    // Where each open scope's bindings start in m_bindings.
    std::vector<std::size_t> m_scopeStarts;
};

// "prefix:local" split at its colon; false for a name that is not a qualified name (an empty prefix or local
// part, or a second colon). A name without a colon has an empty prefix.
bool SplitQualifiedName(std::string_view name, std::string_view& prefix, std::string_view& local);

}  // namespace tesklayer::xml

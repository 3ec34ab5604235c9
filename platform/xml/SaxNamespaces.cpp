/*
 * Keeps the bindings of all open elements in one flat vector, used as a stack, with a second
 * vector marking where each scope begins. Open records the current size, Declare appends, and
 * Close cuts back to the mark, so each Open needs its own Close. Lookups search from the end,
 * which lets an inner declaration hide an outer one.
 */
#include "xml/SaxNamespaces.h"

#include <algorithm>

#include "xml/SaxText.h"

namespace tesklayer::xml
{
namespace
{

constexpr std::string_view kXmlPrefix = "xml";
constexpr std::string_view kXmlnsPrefix = "xmlns";

const xmlChar* Bytes(std::string_view text)
{
    return reinterpret_cast<const xmlChar*>(text.data());
}

}  // namespace

NamespaceScope::NamespaceScope()
{
    // This base scope lies below the elements' scopes. Its empty default binding makes Find
    // succeed for an empty prefix even when no default was declared.
    Open();
    Declare({}, {});
    Declare(kXmlPrefix, kXmlNamespace);
}

void NamespaceScope::Open()
{
    m_scopeStarts.push_back(m_bindings.size());
}

bool NamespaceScope::Declare(std::string_view prefix, std::string_view uri)
{
    const bool isXmlPrefix = prefix == kXmlPrefix;
    // The inequality refuses the xml prefix with another URI as well as another prefix with the
    // xml URI; only both together or neither pass.
    if ((!prefix.empty() && uri.empty()) || prefix == kXmlnsPrefix || isXmlPrefix != (uri == kXmlNamespace) ||
        uri == kXmlnsNamespace)
    {
        return false;
    }
    NamespaceBinding& binding = m_bindings.emplace_back();
    binding.prefix.assign(prefix);
    AssignWide(Bytes(prefix), prefix.size(), binding.widePrefix);
    AssignWide(Bytes(uri), uri.size(), binding.uri);
    return true;
}

const NamespaceBinding* NamespaceScope::Declared(std::size_t& count) const
{
    // The pointer is valid only until the next Declare or Close changes the vector.
    const std::size_t start = m_scopeStarts.back();
    count = m_bindings.size() - start;
    return m_bindings.data() + start;
}

void NamespaceScope::Close()
{
    // With marks 0 and 2 and three bindings, this drops the third and leaves the base pair.
    m_bindings.resize(m_scopeStarts.back());
    m_scopeStarts.pop_back();
}

const std::wstring* NamespaceScope::Find(std::string_view prefix) const
{
    // The innermost binding wins.
    const auto binding = std::find_if(m_bindings.rbegin(), m_bindings.rend(),
                                      [prefix](const auto& candidate) { return candidate.prefix == prefix; });
    return binding == m_bindings.rend() ? nullptr : &binding->uri;
}

bool SplitQualifiedName(std::string_view name, std::string_view& prefix, std::string_view& local)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
    {
        prefix = {};
        local = name;
        return !name.empty();
    }
    prefix = name.substr(0, colon);
    local = name.substr(colon + 1);
    // For "a:b:c" the first colon leaves "b:c" as the local part, whose own colon makes the name
    // invalid.
    return !prefix.empty() && !local.empty() && local.find(':') == std::string_view::npos;
}

}  // namespace tesklayer::xml

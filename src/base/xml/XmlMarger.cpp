#include "xml/XmlMarger.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <wrl/client.h>

#include "exception/Check.h"

namespace base::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr wchar_t kDeclarationStart[] = L"xmlns:";
constexpr std::size_t kDeclarationStartLength = 6;

// The children of a node in document order, read once: a DOM child list may walk from the first child to reach
// an index, which would make a merge of wide tickets cubic.
std::vector<ComPtr<IXMLDOMNode>> ChildrenOf(IXMLDOMNode* parent)
{
    std::vector<ComPtr<IXMLDOMNode>> children;
    ComPtr<IXMLDOMNode> child;
    exception::ThrowIfFailed(parent->get_firstChild(&child));
    while (child)
    {
        children.push_back(child);
        ComPtr<IXMLDOMNode> next;
        exception::ThrowIfFailed(child->get_nextSibling(&next));
        child = next;
    }
    return children;
}

std::wstring Text(const ATL::CComBSTR& text)
{
    return std::wstring(text.m_str ? text.m_str : L"", text.Length());
}

// The declaration attribute ("xmlns:p") that binds the prefix of a qualified name; empty for a name without one.
std::wstring DeclarationOf(const std::wstring& qualifiedName)
{
    const std::size_t colon = qualifiedName.find(L':');
    return colon == std::wstring::npos ? std::wstring() : kDeclarationStart + qualifiedName.substr(0, colon);
}

// Whether the node's tag, its "name" or its text (a QName value) uses one of the prefixes; with `deep`, also any
// node below it.
bool UsesPrefix(IXMLDOMNode* node, const std::set<std::wstring>& declarations, bool deep)
{
    ATL::CComBSTR tag;
    exception::ThrowIfFailed(node->get_nodeName(&tag));
    std::vector<std::wstring> names{Text(tag)};
    DOMNodeType type = NODE_INVALID;
    exception::ThrowIfFailed(node->get_nodeType(&type));
    if (type == NODE_TEXT)
    {
        ATL::CComBSTR text;
        exception::ThrowIfFailed(node->get_text(&text));
        names.push_back(Text(text));
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    exception::ThrowIfFailed(node->get_attributes(&attributes));
    if (attributes)
    {
        ComPtr<IXMLDOMNode> keyword;
        exception::ThrowIfFailed(attributes->getNamedItem(ATL::CComBSTR(L"name"), &keyword));
        if (keyword)
        {
            ATL::CComBSTR text;
            exception::ThrowIfFailed(keyword->get_text(&text));
            names.push_back(Text(text));
        }
    }
    for (const std::wstring& name : names)
    {
        const std::wstring declaration = DeclarationOf(name);
        if (!declaration.empty() && declarations.contains(declaration))
        {
            return true;
        }
    }
    if (deep)
    {
        for (const ComPtr<IXMLDOMNode>& child : ChildrenOf(node))
        {
            if (UsesPrefix(child.Get(), declarations, true))
            {
                return true;
            }
        }
    }
    return false;
}

// The scope below a node: the scope at its parent and the node's own declarations.
template <class Declarations, class Bindings>
Bindings Below(const Bindings& scope, const Declarations& own)
{
    Bindings below = scope;
    for (const auto& [name, text] : own)
    {
        below[Text(name)] = Text(text);
    }
    return below;
}

}  // namespace

bool XmlMarger::BstrLess::operator()(const ATL::CComBSTR& a, const ATL::CComBSTR& b) const
{
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
}

XmlMarger::XmlMarger(IXmlNodeComparator* comparator) : m_pComparator(comparator) {}

void XmlMarger::Merge(IXMLDOMDocument* base, IXMLDOMNode* target)
{
    exception::RequireArgument(base, "pBase is null.");
    exception::RequireArgument(target, "pTarget is null.");
    m_pBase = base;
    MergeNode(base, target, {}, {});
}

void XmlMarger::MergeNode(IXMLDOMNode* base, IXMLDOMNode* target, const Bindings& baseScope,
                          const Bindings& targetScope)
{
    VARIANT_BOOL baseHasChildren = VARIANT_FALSE;
    exception::ThrowIfFailed(base->hasChildNodes(&baseHasChildren));
    VARIANT_BOOL targetHasChildren = VARIANT_FALSE;
    exception::ThrowIfFailed(target->hasChildNodes(&targetHasChildren));
    // A node without children takes nothing, not even attributes: values are never overwritten.
    if (baseHasChildren == VARIANT_FALSE || targetHasChildren == VARIANT_FALSE)
    {
        return;
    }
    const std::vector<ComPtr<IXMLDOMNode>> baseChildren = ChildrenOf(base);
    const std::vector<ComPtr<IXMLDOMNode>> targetChildren = ChildrenOf(target);

    // With keys, the base children of each key are found by lookup, in document order; without, every target
    // child is compared with every base child.
    std::unordered_map<std::wstring, std::vector<IXMLDOMNode*>> baseByKey;
    bool keyed = true;
    std::wstring key;
    for (const ComPtr<IXMLDOMNode>& baseChild : baseChildren)
    {
        if (!m_pComparator->GetKey(baseChild.Get(), key))
        {
            keyed = false;
            baseByKey.clear();
            break;
        }
        baseByKey[key].push_back(baseChild.Get());
    }

    std::vector<ComPtr<IXMLDOMNode>> missing;
    std::vector<IXMLDOMNode*> matches;
    for (const ComPtr<IXMLDOMNode>& targetChild : targetChildren)
    {
        Declarations own;
        CollectDeclarations(targetChild.Get(), own);
        const Bindings ownScope = own.empty() ? Bindings() : Below(targetScope, own);
        const Bindings& childScope = own.empty() ? targetScope : ownScope;
        // The prefixes that mean one namespace here and another in the target.
        std::set<std::wstring> differing;
        for (const auto& [declaration, uri] : childScope)
        {
            const auto found = baseScope.find(declaration);
            if (found != baseScope.end() && found->second != uri)
            {
                differing.insert(declaration);
            }
        }
        matches.clear();
        if (!differing.empty() && UsesPrefix(targetChild.Get(), differing, false))
        {
            continue;
        }
        if (keyed && m_pComparator->GetKey(targetChild.Get(), key))
        {
            const auto found = baseByKey.find(key);
            if (found != baseByKey.end())
            {
                matches = found->second;
            }
        }
        else
        {
            for (const ComPtr<IXMLDOMNode>& baseChild : baseChildren)
            {
                if (m_pComparator->Equals(baseChild.Get(), targetChild.Get()))
                {
                    matches.push_back(baseChild.Get());
                }
            }
        }
        // Every matched base node declares what the target's content uses, the target's URI winning where the
        // base binds nothing to the prefix; a prefix that the base binds already keeps its namespace.
        for (IXMLDOMNode* baseChild : matches)
        {
            Declarations declarations;
            CollectDeclarations(baseChild, declarations);
            const Bindings baseOwnScope = Below(baseScope, declarations);
            for (const auto& [name, text] : own)
            {
                const auto bound = baseOwnScope.find(Text(name));
                if (bound == baseOwnScope.end() || bound->second == Text(text))
                {
                    declarations[name] = text;
                }
            }
            ApplyDeclarations(declarations, baseChild);
            MergeNode(baseChild, targetChild.Get(), Below(baseScope, declarations), childScope);
        }
        if (matches.empty() && !(!differing.empty() && UsesPrefix(targetChild.Get(), differing, true)))
        {
            ComPtr<IXMLDOMNode> clone;
            exception::ThrowIfFailed(targetChild->cloneNode(VARIANT_TRUE, &clone));
            missing.push_back(clone);
        }
    }
    for (const ComPtr<IXMLDOMNode>& clone : missing)
    {
        exception::ThrowIfFailed(base->appendChild(clone.Get(), nullptr));
    }
}

void XmlMarger::CollectDeclarations(IXMLDOMNode* node, Declarations& declarations)
{
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(&attributes)) || !attributes)
    {
        return;
    }
    for (;;)
    {
        ComPtr<IXMLDOMNode> attribute;
        if (attributes->nextNode(&attribute) != S_OK || !attribute)
        {
            return;
        }
        ATL::CComBSTR name;
        ATL::CComBSTR text;
        exception::ThrowIfFailed(attribute->get_nodeName(&name));
        exception::ThrowIfFailed(attribute->get_text(&text));
        // Prefix declarations only; the default namespace stays the node's own.
        if (name.Length() >= kDeclarationStartLength &&
            std::wcsncmp(name.c_str(), kDeclarationStart, kDeclarationStartLength) == 0)
        {
            declarations[name] = text;
        }
    }
}

void XmlMarger::ApplyDeclarations(const Declarations& declarations, IXMLDOMNode* node)
{
    if (declarations.empty())
    {
        return;
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    exception::ThrowIfFailed(node->get_attributes(&attributes));
    if (!attributes)
    {
        return;
    }
    for (const auto& [name, text] : declarations)
    {
        ComPtr<IXMLDOMAttribute> declaration;
        exception::ThrowIfFailed(m_pBase->createAttribute(name, &declaration));
        ATL::CComVariant value;
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text, text.Length());
        exception::ThrowIfFailed(declaration->put_value(value));
        ComPtr<IXMLDOMNode> set;
        attributes->setNamedItem(declaration.Get(), &set);
    }
}

}  // namespace base::xml

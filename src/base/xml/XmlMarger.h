#pragma once

#include <map>
#include <string>

#include <atlbase.h>
#include <msxml6.h>

#include "xml/IXmlNodeComparator.h"

namespace base::xml
{

// The structural merge: copies into a base document whatever a target has and the base lacks at the same place.
// Children are matched by the comparator (by its keys, where it gives them); every base child that matches a target
// child is merged with it in turn (and receives the target's "xmlns:" declarations, so that copied content keeps its
// prefixes declared); a target child that matches none is cloned whole and appended, after the base's own children, in
// target order. Values are never overwritten, and a node without children takes nothing. A merge that fails part-way
// leaves the changes made so far.
//
// A prefix that the base binds to one namespace and the target to another names different things on each side. The
// base keeps its binding (a declaration is never rebound), and a target child whose name, tag or QName text uses
// such a prefix is left out: copied, its names would be read in the base's namespace.
class XmlMarger
{
public:
    // The comparator is not owned and must outlive the marger.
    explicit XmlMarger(IXmlNodeComparator* comparator);

    // Null arguments are a logged std::invalid_argument ("pBase is null.", "pTarget is null."); DOM failures throw
    // HresultError.
    void Merge(IXMLDOMDocument* base, IXMLDOMNode* target);

private:
    struct BstrLess
    {
        bool operator()(const ATL::CComBSTR& a, const ATL::CComBSTR& b) const;
    };
    using Declarations = std::map<ATL::CComBSTR, ATL::CComBSTR, BstrLess>;
    // The "xmlns:" declarations in scope at a node, by their attribute name.
    using Bindings = std::map<std::wstring, std::wstring>;

    void MergeNode(IXMLDOMNode* base, IXMLDOMNode* target, const Bindings& baseScope, const Bindings& targetScope);
    static void CollectDeclarations(IXMLDOMNode* node, Declarations& declarations);
    void ApplyDeclarations(const Declarations& declarations, IXMLDOMNode* node);

    IXmlNodeComparator* m_pComparator;
    IXMLDOMDocument* m_pBase = nullptr;  // the merge under way's attribute factory, not owned
};

}  // namespace base::xml

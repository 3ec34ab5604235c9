#pragma once

#include <string>

#include <msxml6.h>

namespace base::xml
{

// Whether two DOM nodes stand for the same thing, for the structural merge. DOM failures throw HresultError.
class IXmlNodeComparator
{
public:
    virtual ~IXmlNodeComparator() = default;
    virtual bool Equals(IXMLDOMNode* a, IXMLDOMNode* b) = 0;
    // A comparator whose sameness is equality of a text per node gives that text here and answers true, so that
    // the merge finds a node's matches by lookup rather than by comparing it with every sibling: Equals(a, b)
    // must then hold exactly when the keys of a and b are equal. The default answers false.
    virtual bool GetKey(IXMLDOMNode* /*node*/, std::wstring& /*key*/) { return false; }
};

}  // namespace base::xml

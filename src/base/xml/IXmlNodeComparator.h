#pragma once

#include <msxml6.h>

namespace base::xml
{

// Whether two DOM nodes stand for the same thing, for the structural merge. DOM failures throw HresultError.
class IXmlNodeComparator
{
public:
    virtual ~IXmlNodeComparator() = default;
    virtual bool Equals(IXMLDOMNode* a, IXMLDOMNode* b) = 0;
};

}  // namespace base::xml

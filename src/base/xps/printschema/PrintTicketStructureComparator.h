#pragma once

#include "xml/IXmlNodeComparator.h"

namespace base::xps::printschema
{

// Two print-schema nodes are the same when they have the same qualified tag and the same "name" attribute text
// (or neither has one): the same Feature keyword, say. Nodes without attributes (text) match by tag alone.
class PrintTicketStructureComparator : public xml::IXmlNodeComparator
{
public:
    bool Equals(IXMLDOMNode* a, IXMLDOMNode* b) override;
    // The tag, then whether the node has attributes and a "name", then that name's text.
    bool GetKey(IXMLDOMNode* node, std::wstring& key) override;
};

}  // namespace base::xps::printschema

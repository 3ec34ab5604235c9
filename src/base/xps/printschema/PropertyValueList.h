// A Property of a feature that holds any number of Values, read as a list of texts in document order.
#pragma once

#include <source_location>
#include <string>
#include <vector>

#include "xps/printschema/Qname.h"

namespace base::xps::printschema
{

class PrintTicketHandler;

// Replaces the list with the text of each child of the first Property named property below the Feature named
// feature. A ticket without that Property gives an empty list. A failing DOM call is an HresultError naming
// the caller.
void ReadPropertyValueList(PrintTicketHandler& handler, const Qname& feature, const Qname& property,
                           std::vector<std::wstring>& list,
                           std::source_location where = std::source_location::current());

}  // namespace base::xps::printschema

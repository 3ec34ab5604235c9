// The merge of a delta ticket onto a base ticket, entry by entry, for one scope.
#pragma once

#include <prntvpt.h>

#include "printticket/SchemaDocument.h"

namespace tesklayer::printticket
{

// The scope that an entry's name gives it: Job..., Document..., Page...; any other name is of page scope.
EPrintTicketScope ScopeOfEntry(const ResolvedName& name);

// The base with the delta laid over it (prntvpt.h states the rules). Both are checked tickets; neither is changed.
Document MergeTickets(xmlDoc* base, xmlDoc* delta, EPrintTicketScope scope);

}  // namespace tesklayer::printticket

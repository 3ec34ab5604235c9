// The level of a print ticket that a feature keyword belongs to.
#pragma once

#include <prntvpt.h>

namespace base::xps::printschema
{

enum class Scope : int
{
    None = 0,  // no feature keyword is selected
    Job = 1,
    Document = 2,
    Page = 3,
};

// The Print Ticket API's scope of a level: Job gives the job scope (2), Document 1, Page 0. Scope::None and any
// other value are a logged std::logic_error.
EPrintTicketScope ToEPrintTicketScope(Scope scope);

}  // namespace base::xps::printschema

// Validation of a merged ticket against the printer, as the last step of a merge.
#pragma once

#include "printticket/PrinterSchema.h"
#include "printticket/SchemaDocument.h"

namespace tesklayer::printticket
{

// The ticket as the printer takes it (prntvpt.h states the rules). `changed` tells whether anything of the ticket
// was dropped or brought into range.
Document ValidateTicket(Document ticket, const PrinterSchema& printer, bool& changed);

}  // namespace tesklayer::printticket

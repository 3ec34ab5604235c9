// The print capabilities that a ticket implies: its media, its orientation, and the imageable area on that media.
#pragma once

#include "printticket/SchemaDocument.h"

namespace tesklayer::printticket
{

// The printer cannot print this close to any edge of the sheet, in micrometres.
inline constexpr long kImageableMarginMicrons = 4233;

// The capabilities document for a checked ticket (prntvpt.h states what it holds). A media width or height that is
// not a whole number of micrometres is an ApiFailure with E_PRINTTICKET_FORMAT.
Document CapabilitiesOf(xmlDoc* ticket);

}  // namespace tesklayer::printticket

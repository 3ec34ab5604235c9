// The printer cannot print the outermost 4.1 mm of a sheet, so the raster carries white there on all four sides.
#pragma once

#include <cstdint>

#include "WicBitmapUtility.h"

namespace base::imaging
{

// The margin, 4.1 mm, in whole pixels at a resolution in dots per inch (97 at 600 dpi).
std::uint32_t WhiteEdgePixels(float resolution);

// Paints the margin into one band. pageHeight and firstLine are lines of the whole page; the top edge is painted
// in the band that starts the page, the bottom edge in every band that the page's last margin lines reach.
void WhitenBandEdges(LockedBitmap& band, std::uint32_t pageHeight, std::uint32_t firstLine, float horizontalResolution,
                     float verticalResolution);

}  // namespace base::imaging

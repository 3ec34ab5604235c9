#pragma once

#include <cstdint>

#include "rasterfilter/RasterInformation.h"

namespace teskrender::rasterfilter
{

// The description of what the colour stage passes on for an incoming description: the same width, height,
// compress type and data size, 8 bits per pixel, and the output image type. CMYK keeps the incoming stride; K
// packs its one-byte pixels, so its stride is the width. The data size stays the incoming one for both, which
// for K is about four times what the converted lines hold.
class DluttedRasterInformation : public base::imaging::RasterInformation
{
public:
    // Throws NotSupportedException "Invalid outImageType is specified." for an output type other than CMYK and K.
    DluttedRasterInformation(const base::imaging::IRasterInformation& source, std::uint32_t outImageType);

    static bool IsSupportedOutImageType(std::uint32_t outImageType);
};

}  // namespace teskrender::rasterfilter

// The line-codec stage whose every coded line starts with a 4-byte marker (FF FF FF FF on a CMYK page, FF 00 00 00
// on a K page); the line is 8 pixels wider than the page to make room, then aligned.
#pragma once

#include <cstdint>

#include "rasterfilter/Alla5chAligneRasterFilter.h"

namespace teskrender::rasterfilter
{

class Alla5chAddMarkerRasterFilter : public Alla5chAligneRasterFilter
{
public:
    // As Alla5chAligneRasterFilter: an alignment of 0 is refused.
    Alla5chAddMarkerRasterFilter(IRasterFilter* pNext, std::uint32_t dataSizeThreshold, std::uint16_t alignementBytes);

protected:
    // The width plus 8 pixels, aligned.
    std::uint64_t GetEncodeWidth(std::uint32_t width) const override;
    // Puts the marker at offset 0 of the encoder's line; 4.
    std::uint32_t AddLineMarker(base::imaging::alla::Alla5ch& encoder) override;
    // Line codec with markers.
    std::uint32_t GetCompressType() const override;
};

}  // namespace teskrender::rasterfilter

#include "rasterfilter/Alla5chAddMarkerRasterFilter.h"

#include "imaging/ImageType.h"
#include "rasterfilter/CompressPageLimits.h"

namespace teskrender::rasterfilter
{
namespace
{

// Room in front of the page's pixels for the marker and what the printer keeps beside it.
constexpr std::uint64_t kMarkerRoomPixels = 8;
constexpr std::uint32_t kMarkerBytes = 4;
constexpr std::uint8_t kFourByteMarker[kMarkerBytes] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kOneByteMarker[kMarkerBytes] = {0xFF, 0x00, 0x00, 0x00};

}  // namespace

Alla5chAddMarkerRasterFilter::Alla5chAddMarkerRasterFilter(IRasterFilter* pNext, std::uint32_t dataSizeThreshold,
                                                           std::uint16_t alignementBytes)
    : Alla5chAligneRasterFilter(pNext, dataSizeThreshold, alignementBytes)
{
}

std::uint64_t Alla5chAddMarkerRasterFilter::GetEncodeWidth(std::uint32_t width) const
{
    // Computed wide: a width within 8 of 2^32 stays too large and is refused, where 32 bits would wrap it to a few
    // pixels.
    return AlignUp(width + kMarkerRoomPixels, GetAlignment());
}

std::uint32_t Alla5chAddMarkerRasterFilter::AddLineMarker(base::imaging::alla::Alla5ch& encoder)
{
    const bool fourBytes = base::imaging::IsFourBytePixelType(encoder.GetEncodedImageType());
    encoder.SetLineData(fourBytes ? kFourByteMarker : kOneByteMarker, kMarkerBytes, 0);
    return kMarkerBytes;
}

std::uint32_t Alla5chAddMarkerRasterFilter::GetCompressType() const
{
    return base::imaging::CompressType::LineCodecMarkers;
}

}  // namespace teskrender::rasterfilter

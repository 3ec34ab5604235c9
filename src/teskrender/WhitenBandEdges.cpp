/*
 * Whitens a margin along the edges of a page that is handled band by band. The margin's pixel size
 * follows from the resolution of each axis, and a band's place in the page tells how much of the
 * bottom margin falls into it.
 */
#include "WhitenBandEdges.h"

#include <cmath>

namespace base::imaging
{
namespace
{

constexpr double kWhiteEdgeMillimetres = 4.1;
constexpr double kMillimetresPerInch = 25.4;

}  // namespace

std::uint32_t WhiteEdgePixels(float resolution)
{
    // 600 dots per inch give 96.85, rounded to 97 pixels.
    return static_cast<std::uint32_t>(std::lround(double{resolution} * kWhiteEdgeMillimetres / kMillimetresPerInch));
}

void WhitenBandEdges(LockedBitmap& band, std::uint32_t pageHeight, std::uint32_t firstLine, float horizontalResolution,
                     float verticalResolution)
{
    const std::uint32_t columns = WhiteEdgePixels(horizontalResolution);
    const std::uint32_t rows = WhiteEdgePixels(verticalResolution);
    const auto bandWidth = static_cast<std::int32_t>(band.width);
    const auto bandHeight = static_cast<std::int64_t>(band.height);

    if (firstLine == 0)
    {
        WicBitmapUtility::FillWhite(band, 0, 0, bandWidth, static_cast<std::int32_t>(rows));
    }
    WicBitmapUtility::FillWhiteColumns(band, columns);

    // Where in this band the page's last `rows` lines begin, if they reach it at all.
    std::int64_t bottomStart = 0;
    if (std::int64_t{firstLine} + bandHeight == pageHeight)
    {
        bottomStart = bandHeight - rows;
    }
    else if (pageHeight - band.height - firstLine < rows)
    {
        bottomStart = std::int64_t{pageHeight} - rows - firstLine;
    }
    else
    {
        return;
    }
    // A last band of 44 lines gives 44 - 97 = -53 and becomes white throughout; the signed type
    // keeps this from wrapping.
    if (bottomStart < 0)
    {
        bottomStart = 0;
    }
    WicBitmapUtility::FillWhite(band, 0, static_cast<std::int32_t>(bottomStart), bandWidth,
                                static_cast<std::int32_t>(bandHeight - bottomStart));
}

}  // namespace base::imaging

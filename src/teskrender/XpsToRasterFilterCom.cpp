/*
 * Sends an already drawn page bitmap down the raster chain in bands of 32-bit pixels.
 * StartPageAndWriteRasterBlock checks the size and format, announces the page, and then has
 * CopyBand fill one shared buffer for each band in turn before passing it on. CopyBand holds no
 * state: it works out the band's place from the index and the width, so both methods must use the
 * same LinesPerBand. The next stage may overwrite the buffer, which is why a band is read from the
 * bitmap again and never from what an earlier band left behind.
 */
#include "XpsToRasterFilterCom.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "PrintTicketParams.h"
#include "exception/Check.h"
#include "rasterfilter/PageConfiguration.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"
#include "xps/printschema/PrintTicketCodes.h"

namespace teskrender
{
namespace
{

using base::exception::Fail;
using base::exception::ThrowIfFailed;

constexpr std::uint16_t kBitsPerPixel = 32;
constexpr std::uint32_t kImageTypeBgra = 0;
constexpr std::uint32_t kBytesPerPixel = 4;
constexpr std::uint32_t kNarrowBytesPerPixel = 3;
constexpr std::uint8_t kWhite = 0xFF;
constexpr std::uint8_t kOpaque = 0xFF;
constexpr std::uint32_t kMicrometresPerTenthMillimetre = 100;
constexpr std::uint32_t kUnitCodeTenthMillimetre = 2;

// Whole lines of 4-byte pixels in one band buffer.
std::uint32_t LinesPerBand(std::uint32_t width)
{
    // The width must not be zero. At 4960 pixels this gives 33554432 / 4 / 4960 = 1691 lines;
    // above 8388608 pixels not even one line fits and the answer is 0.
    return XpsToRasterFilterCom::kBandBudget / kBytesPerPixel / width;
}

enum class Layout
{
    FourBytes,   // blue, green, red, alpha (or unused): passed on as it is
    ThreeBytes,  // blue, green, red: widened
};

Layout LayoutOf(IWICBitmap* bitmap)
{
    WICPixelFormatGUID format{};
    ThrowIfFailed(bitmap->GetPixelFormat(&format));
    // The three formats share the same byte order, so they are copied without conversion;
    // premultiplied colour and the fourth byte are passed on as they are.
    if (format == GUID_WICPixelFormat32bppBGRA || format == GUID_WICPixelFormat32bppBGR ||
        format == GUID_WICPixelFormat32bppPBGRA)
    {
        return Layout::FourBytes;
    }
    if (format == GUID_WICPixelFormat24bppBGR)
    {
        return Layout::ThreeBytes;
    }
    Fail<std::runtime_error>("The page's bitmap has neither 32 nor 24 bits a pixel.");
}

rasterfilter::PageConfiguration ConfigurationOf(const PrintTicketParams& params, std::uint32_t pageIndex,
                                                bool blankPage)
{
    using namespace base::xps::printschema;
    // The same fields as in service mode, but read straight from the ticket's options.
    rasterfilter::PageConfiguration configuration;
    configuration.SetPageIndex(pageIndex);
    configuration.SetDuplexMode(static_cast<std::uint32_t>(PrintTicketDuplexCode(params.GetDuplex().GetOptionId())));
    configuration.SetBlankPage(blankPage);
    const MediaSize media = params.GetMediaSize().GetMediaSize();
    rasterfilter::MediaSizeInfo info;
    // Micrometres to tenths of a millimetre, rounded down: 297000 becomes 2970.
    info.width = static_cast<std::uint32_t>(media.width) / kMicrometresPerTenthMillimetre;
    info.height = static_cast<std::uint32_t>(media.height) / kMicrometresPerTenthMillimetre;
    info.orientationCode =
        static_cast<std::uint32_t>(PrintTicketOrientationCode(params.GetOrientation().GetOptionId()));
    // Here the flag is the tray's own feed direction, not the feed-orientation list of the service road.
    info.feedFlag = static_cast<std::uint32_t>(PrintTicketFeedDirectionCode(params.GetInputBin().GetFeedDirection()));
    info.unitCode = kUnitCodeTenthMillimetre;
    configuration.SetMediaSizeInfo(info);
    configuration.SetMediaSizeId(static_cast<std::uint32_t>(params.GetMediaSize().GetOptionId()));
    return configuration;
}

// 3-byte pixels lying at the end of the band's bytes become 4-byte pixels from its start. Each pixel is written
// no further on than the next one still to be read, so the widening can work in place.
void Widen(std::uint8_t* buffer, std::size_t pixels)
{
    // One byte a pixel, the room that the widening needs. With 4 pixels the source lies in bytes 4
    // to 15 and the result fills bytes 0 to 15.
    const std::size_t offset = pixels * (kBytesPerPixel - kNarrowBytesPerPixel);
    // The walk must go upwards. Of those 4 pixels the last is written to bytes 12 to 15, and byte
    // 12 still belongs to the third pixel's source, so starting at the end would destroy it.
    for (std::size_t i = 0; i < pixels; ++i)
    {
        const std::uint8_t* from = buffer + offset + i * kNarrowBytesPerPixel;
        std::uint8_t* to = buffer + i * kBytesPerPixel;
        // For the last pixel source and target overlap, so it is read whole before its first byte
        // is written.
        const std::uint8_t blue = from[0];
        const std::uint8_t green = from[1];
        const std::uint8_t red = from[2];
        to[0] = blue;
        to[1] = green;
        to[2] = red;
        to[3] = kOpaque;
    }
}

}  // namespace

XpsToRasterFilterCom::XpsToRasterFilterCom(rasterfilter::IRasterFilter* next, FilterLiveness& liveness)
    : m_next(next), m_liveness(&liveness)
{
}

bool XpsToRasterFilterCom::StartDocument()
{
    return m_next->StartDocument();
}

bool XpsToRasterFilterCom::EndPage()
{
    return m_next->EndPage();
}

bool XpsToRasterFilterCom::EndDocument()
{
    return m_next->EndDocument();
}

bool XpsToRasterFilterCom::StartPageAndWriteRasterBlock(IWICBitmap* bitmap, const PrintTicketParams& params,
                                                        std::uint32_t pageIndex, bool blankPage)
{
    base::exception::RequireArgument(bitmap, "pBitmap is null.");
    UINT width = 0;
    UINT height = 0;
    ThrowIfFailed(bitmap->GetSize(&width, &height));
    // Called for its exception alone: an unsupported format has to fail before the next stage is
    // told of the page.
    LayoutOf(bitmap);
    const std::uint64_t pageBytes = std::uint64_t{width} * kBytesPerPixel * height;
    // The test for a zero width comes before LinesPerBand, which divides by it. The page's bytes
    // must fit 32 bits because the raster information carries them so: 4960 x 7016 pixels are
    // 139197440 bytes.
    if (width == 0 || height == 0 || LinesPerBand(width) == 0 || pageBytes > std::numeric_limits<std::uint32_t>::max())
    {
        Fail<std::runtime_error>("The page's bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels cannot be cut into bands.");
    }
    const std::uint32_t stride = width * kBytesPerPixel;
    const base::imaging::RasterInformation information(width, height, stride, kBitsPerPixel, kImageTypeBgra,
                                                       base::imaging::CompressType::None,
                                                       static_cast<std::uint32_t>(pageBytes));
    const rasterfilter::PageConfiguration configuration = ConfigurationOf(params, pageIndex, blankPage);
    if (!m_next->StartPage(information, configuration))
    {
        return false;
    }

    const std::uint32_t linesPerBand = LinesPerBand(width);
    // One buffer serves the whole page and is freed on each way out, whether by a return or an
    // exception.
    const auto buffer = std::make_unique<std::uint8_t[]>(kBandBudget);
    // The product is taken in 64 bits so that it cannot wrap and keep the loop going. A height of
    // 7016 with 1691 lines a band gives bands starting at 0, 1691, 3382, 5073 and 6764.
    for (std::uint32_t band = 0; std::uint64_t{band} * linesPerBand < height; ++band)
    {
        const std::uint32_t bytes = CopyBand(bitmap, band, width, height, buffer.get());
        // Gets the line count back from the bytes: 4999680 / 4960 / 4 is 252 for that page's last
        // band.
        const std::uint32_t lines = bytes / width / kBytesPerPixel;
        // The buffer is filled afresh for every band: it is lent to the chain for rewriting.
        base::imaging::RasterImage image;
        image.SetWritable(width, lines, stride, kBitsPerPixel, kImageTypeBgra, base::imaging::CompressType::None,
                          buffer.get(), lines * stride);
        if (!m_next->WriteRasterBlock(image))
        {
            return false;
        }
    }
    return true;
}

std::uint32_t XpsToRasterFilterCom::CopyBand(IWICBitmap* bitmap, std::uint32_t bandIndex, std::uint32_t width,
                                             std::uint32_t height, std::uint8_t* buffer)
{
    // Clears the full budget, not just the band, so the buffer must really be kBandBudget bytes
    // long. What lies behind a short last band is left white.
    std::memset(buffer, kWhite, kBandBudget);
    const std::uint32_t linesPerBand = LinesPerBand(width);
    const std::uint32_t top = bandIndex * linesPerBand;
    // The band must start inside the bitmap, or the unsigned subtraction wraps. For band 4 of 7016
    // lines it gives 7016 - 6764 = 252.
    const std::uint32_t lines = std::min(linesPerBand, height - top);
    const std::uint32_t stride = width * kBytesPerPixel;
    const std::uint32_t bytes = lines * stride;
    const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(lines)};
    if (LayoutOf(bitmap) == Layout::FourBytes)
    {
        ThrowIfFailed(bitmap->CopyPixels(&rect, stride, kBandBudget, buffer));
    }
    else
    {
        // Lines are read without padding, because Widen treats the band as one unbroken run of
        // pixels.
        const std::uint32_t narrowStride = width * kNarrowBytesPerPixel;
        const std::uint32_t narrowBytes = lines * narrowStride;
        // The narrow pixels are put at the end of the band's bytes, just where Widen looks for
        // them: for 252 lines of 4960 pixels, 4999680 - 3749760 = 1249920, which is one byte a
        // pixel.
        ThrowIfFailed(bitmap->CopyPixels(&rect, narrowStride, narrowBytes, buffer + bytes - narrowBytes));
        Widen(buffer, std::size_t{lines} * width);
    }

    // The margin in page terms: the first and the last kMarginPixels lines of the page, and as many pixels at
    // both ends of every line.
    const std::uint32_t end = top + lines;
    // Painted after the copy, which would otherwise cover the margin again. Bands of fewer than 94
    // lines share the top margin, each painting its part of it.
    if (top < kMarginPixels)
    {
        std::memset(buffer, kWhite, std::size_t{std::min(kMarginPixels, end) - top} * stride);
    }
    // A page of 94 lines or fewer gets 0 here and so becomes white throughout.
    const std::uint32_t bottomStart = height > kMarginPixels ? height - kMarginPixels : 0;
    if (end > bottomStart)
    {
        const std::uint32_t first = std::max(top, bottomStart) - top;
        std::memset(buffer + std::size_t{first} * stride, kWhite, std::size_t{lines - first} * stride);
    }
    // 94 pixels are 376 bytes. Capping at the width keeps the right strip from starting before the
    // line on a narrower page.
    const std::size_t edgeBytes = std::size_t{std::min(kMarginPixels, width)} * kBytesPerPixel;
    for (std::uint32_t line = 0; line < lines; ++line)
    {
        std::uint8_t* start = buffer + std::size_t{line} * stride;
        std::memset(start, kWhite, edgeBytes);
        std::memset(start + stride - edgeBytes, kWhite, edgeBytes);
    }
    return bytes;
}

}  // namespace teskrender

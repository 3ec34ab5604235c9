// The head of the raster chain in fallback mode: takes the bitmap that the driver's rasteriser program drew of a
// page, cuts it into bands of at most 32 MiB, paints a white margin of 94 pixels into them and hands them to the
// next stage, all in one band buffer owned here for the page and lent to the chain for rewriting.
#pragma once

#include <cstdint>

#include <wincodec.h>
#include <wrl/client.h>

#include "FilterLiveness.h"
#include "rasterfilter/IRasterFilter.h"

namespace teskrender
{

class PrintTicketParams;

class XpsToRasterFilterCom
{
public:
    // Bytes of the band buffer: 0x2000000, 32 MiB.
    static constexpr std::uint32_t kBandBudget = 0x2000000;
    // The white margin on every side, in pixels and lines whatever the resolution.
    static constexpr std::uint32_t kMarginPixels = 94;

    // The next stage belongs to the chain; the stage keeps a reference of its own to the liveness object, which
    // it never calls: the program is not stopped once it runs.
    XpsToRasterFilterCom(rasterfilter::IRasterFilter* next, FilterLiveness& liveness);
    XpsToRasterFilterCom(const XpsToRasterFilterCom&) = delete;
    XpsToRasterFilterCom& operator=(const XpsToRasterFilterCom&) = delete;

    bool StartDocument();
    // Starts the page with the bitmap's size and writes every band of it, top first; false as soon as the next
    // stage refuses the start or a band. The bitmap stays the caller's, who then calls EndPage. A bitmap of 24 bits
    // a pixel is widened to 32 with opaque pixels; one of another format, or one so wide that no line fits a band,
    // is a std::runtime_error before the page starts.
    bool StartPageAndWriteRasterBlock(IWICBitmap* bitmap, const PrintTicketParams& params, std::uint32_t pageIndex,
                                      bool blankPage);
    bool EndPage();
    bool EndDocument();

    // Fills the buffer (kBandBudget bytes) with band bandIndex of a width x height bitmap, as 32-bit pixels with
    // the margin painted, and answers the band's bytes. Failing reads throw HresultError.
    static std::uint32_t CopyBand(IWICBitmap* bitmap, std::uint32_t bandIndex, std::uint32_t width,
                                  std::uint32_t height, std::uint8_t* buffer);

private:
    rasterfilter::IRasterFilter* m_next;  // owned by the chain
    Microsoft::WRL::ComPtr<FilterLiveness> m_liveness;
};

}  // namespace teskrender

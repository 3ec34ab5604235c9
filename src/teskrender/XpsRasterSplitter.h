// Cuts a page's pixel rectangle into bands that fit a byte budget and rasterises them one at a time, top first.
// Bands tile the rectangle without gaps; only the last may be shorter.
#pragma once

#include <cstdint>

#include <wincodec.h>
#include <wrl/client.h>
#include <xpsrassvc.h>

namespace base::imaging
{

struct PixelRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

enum class ImageRotation
{
    None = 0,
};

class XpsRasterSplitter
{
public:
    // The rasteriser and the callback are borrowed: the caller keeps them alive for the splitter's life. A
    // rectangle with no width, a negative height, or lines too wide for the budget is a std::invalid_argument,
    // refused before anything is drawn.
    XpsRasterSplitter(IXpsRasterizer* rasterizer, const PixelRect& page, std::uint32_t budgetBytes,
                      IXpsRasterizerNotificationCallback* callback);
    XpsRasterSplitter(const XpsRasterSplitter&) = delete;
    XpsRasterSplitter& operator=(const XpsRasterSplitter&) = delete;
    virtual ~XpsRasterSplitter() = default;

    virtual ImageRotation GetImageRotation() const { return ImageRotation::None; }
    virtual bool HasNext(std::uint32_t bandIndex, std::uint32_t bandHeight) const;
    // std::out_of_range (empty message) for a band past the bottom.
    virtual PixelRect GetBandRect(std::uint32_t bandIndex, std::uint32_t bandHeight) const;

    // Rasterises the next band; false when none is left. The bitmap handed out is the splitter's own band buffer,
    // reused for every band of the same height: the caller releases its lock before asking for the next band.
    bool Next(Microsoft::WRL::ComPtr<IWICBitmap>& bitmap);

    std::uint32_t GetBandHeight() const { return m_bandHeight; }

private:
    IWICBitmap* BandBuffer(std::uint32_t lines);

    IXpsRasterizer* m_rasterizer;  // borrowed
    Microsoft::WRL::ComPtr<IWICImagingFactory> m_imagingFactory;
    PixelRect m_page;
    IXpsRasterizerNotificationCallback* m_callback;  // borrowed
    std::uint32_t m_bandHeight = 0;                  // lines
    std::uint32_t m_nextBand = 0;
    Microsoft::WRL::ComPtr<IWICBitmap> m_bandBuffer;      // width x m_bandHeight, kept across bands
    Microsoft::WRL::ComPtr<IWICBitmap> m_lastBandBuffer;  // for a shorter last band
};

}  // namespace base::imaging

#pragma once

#include <cstdint>

namespace teskrender::rasterfilter
{

// The paper facts of a page as the printer stream states them.
struct MediaSizeInfo
{
    std::uint32_t width = 0;            // tenths of a millimetre (ticket micrometres / 100, truncated)
    std::uint32_t height = 0;           // tenths of a millimetre
    std::uint32_t orientationCode = 0;  // Portrait 0, Landscape 1, ReverseLandscape 2, ReversePortrait 3
    std::uint32_t feedFlag = 0;         // 0 or 1, as the raster source decides it
    std::uint32_t unitCode = 2;         // always 2: tenths of a millimetre
};

// The facts of one page, handed down with StartPage.
class IPageConfiguration
{
public:
    virtual ~IPageConfiguration() = default;

    virtual std::uint32_t GetPageIndex() const = 0;   // 0-based, in the job
    virtual std::uint32_t GetPageNumber() const = 0;  // GetPageIndex() + 1
    virtual std::uint32_t GetDuplexMode() const = 0;  // 0 one-sided, 1 two-sided short edge, 2 long edge
    virtual bool IsBlankPage() const = 0;             // a blank page that an earlier filter inserted
    virtual MediaSizeInfo GetMediaSizeInfo() const = 0;
    virtual void SetMediaSizeId(std::uint32_t mediaSizeId) = 0;
    virtual std::uint32_t GetMediaSizeId() const = 0;  // media-size table id of the page's MediaSize option
};

}  // namespace teskrender::rasterfilter

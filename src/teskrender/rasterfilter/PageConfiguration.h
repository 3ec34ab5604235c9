// The facts of one page that travel with its StartPage. The compression stages keep a copy from StartPage until
// they pass the coded page on, so the copy takes the values, never a reference to the source.
#pragma once

#include <cstdint>

#include "rasterfilter/IPageConfiguration.h"

namespace teskrender::rasterfilter
{

class PageConfiguration : public IPageConfiguration
{
public:
    PageConfiguration() = default;
    explicit PageConfiguration(const IPageConfiguration& other);
    PageConfiguration(const PageConfiguration& other) : PageConfiguration(static_cast<const IPageConfiguration&>(other))
    {
    }
    PageConfiguration& operator=(const PageConfiguration&) = default;

    std::uint32_t GetPageIndex() const override { return m_pageIndex; }
    std::uint32_t GetPageNumber() const override { return m_pageIndex + 1; }
    std::uint32_t GetDuplexMode() const override { return m_duplexMode; }
    bool IsBlankPage() const override { return m_blankPage; }
    MediaSizeInfo GetMediaSizeInfo() const override { return m_mediaSizeInfo; }
    void SetMediaSizeId(std::uint32_t mediaSizeId) override { m_mediaSizeId = mediaSizeId; }
    std::uint32_t GetMediaSizeId() const override { return m_mediaSizeId; }

    virtual void SetPageIndex(std::uint32_t pageIndex) { m_pageIndex = pageIndex; }
    // Page numbers count from 1.
    virtual void SetPageNumber(std::uint32_t pageNumber) { SetPageIndex(pageNumber - 1); }
    virtual void SetDuplexMode(std::uint32_t duplexMode) { m_duplexMode = duplexMode; }
    virtual void SetBlankPage(bool blankPage) { m_blankPage = blankPage; }
    virtual void SetMediaSizeInfo(const MediaSizeInfo& mediaSizeInfo) { m_mediaSizeInfo = mediaSizeInfo; }

private:
    std::uint32_t m_pageIndex = 0;   // 0-based, in the job
    std::uint32_t m_duplexMode = 0;  // Duplex option id
    bool m_blankPage = false;
    MediaSizeInfo m_mediaSizeInfo;
    std::uint32_t m_mediaSizeId = 0;  // media-size table id
};

}  // namespace teskrender::rasterfilter

// The line-codec compression stage: codes each page into five plane files while its bands arrive, re-codes a CMYK
// page whose code reached the byte budget, and only at the page's end hands the next stage the coded page: a page
// start describing it, the 48-byte page header, the plane bytes in blocks, and the page end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "imaging/alla/Alla5ch.h"
#include "imaging/alla/Jako.h"
#include "rasterfilter/PageConfiguration.h"
#include "rasterfilter/RasterDecorator.h"
#include "rasterfilter/SwapStreams.h"

namespace teskrender::rasterfilter
{

class Alla5chRasterFilter : public RasterDecorator
{
public:
    // pNext is borrowed. dataSizeThreshold is the byte budget of a CMYK page; 0 is refused (located
    // std::invalid_argument "dataSizeThreshold is 0."). The stage's ten plane files are made here and deleted with
    // the stage.
    Alla5chRasterFilter(IRasterFilter* pNext, std::uint32_t dataSizeThreshold);
    ~Alla5chRasterFilter() override;

    // Takes a page of image type 1 (CMYK) or 2 (K); nothing reaches the next stage yet.
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override;
    // Codes the band's lines: each the marker (if any), the band line's stride bytes, zero bytes up to the line.
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;
    // Hands the coded page on; the next stage's EndPage result, or false as soon as the next stage refused part of
    // the page.
    bool EndPage() override;

    // A page that fails (an exception, or a next stage that refuses it) takes the plane files with it: no page's
    // bytes are left on disk, and the stage accepts no further page.

    // Called while a page is re-coded, every few kilobytes it reads; an exception from it fails the page. So a job
    // that is cancelled does not wait for the re-coding to end.
    void SetCheckpoint(std::function<void()> checkpoint) { m_checkpoint = std::move(checkpoint); }

protected:
    // The width in pixels the encoder is built with, computed without wrapping (the page limits refuse what does
    // not fit 32 bits).
    virtual std::uint64_t GetEncodeWidth(std::uint32_t width) const;
    // Places a marker at the start of the encoder's line; returns its byte count.
    virtual std::uint32_t AddLineMarker(base::imaging::alla::Alla5ch& encoder);
    // The compress type of what the stage passes on.
    virtual std::uint32_t GetCompressType() const;
    // What one call of the page's re-coder left.
    struct RecodeCall
    {
        int result;
        std::uint64_t outputSize;  // bytes of the page it wrote
        bool canShrink;            // whether a further call could write fewer
    };
    // One call of the page's re-coder, from the read side into the write side.
    virtual RecodeCall CompressPlanes(base::imaging::alla::Jako5ch& jako);

private:
    using PlaneSizes = std::array<std::uint64_t, SwapStreams::kPlaneCount>;

    PlaneSizes EncodedPlaneSizes() const;
    std::uint64_t Recode(PlaneSizes& planeSizes);
    bool SendPage(std::uint64_t total, const PlaneSizes& planeSizes);
    void DiscardPage() noexcept;

    std::uint32_t m_imageType = 0;  // of the page being coded: 1 or 2
    std::uint32_t m_dataSizeThreshold;
    std::uint32_t m_blockSize = 0;  // data size of the page's first band that has one
    std::uint32_t m_lineSize = 0;   // bytes of one encoded line
    std::shared_ptr<base::imaging::alla::Alla5ch> m_pAlla5ch;
    std::shared_ptr<PageConfiguration> m_pPageConfiguration;
    std::optional<SwapStreams> m_planes;  // empty only after a failed page
    std::function<void()> m_checkpoint;
};

}  // namespace teskrender::rasterfilter

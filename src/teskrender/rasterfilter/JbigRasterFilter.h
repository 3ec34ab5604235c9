// The JBIG compression stage: dithers and codes each K page as one bi-level JBIG image entity into a temporary
// code file while its bands arrive, and at the page's end hands the next stage a page start describing the entity,
// the entity in blocks of at most 3 MiB, and the page end. JBIG pages have no byte budget and no page header: the
// entity begins with its own 20-byte header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/jbf/LibJbf.h"
#include "rasterfilter/PageConfiguration.h"
#include "rasterfilter/PlatformFileStream.h"
#include "rasterfilter/RasterDecorator.h"

namespace teskrender::rasterfilter
{

class JbigRasterFilter : public RasterDecorator
{
public:
    static constexpr std::uint32_t kBlockBytes = 3145728;

    // pNext is borrowed.
    explicit JbigRasterFilter(IRasterFilter* pNext);
    ~JbigRasterFilter() override;

    // Takes a page of image type 2 (K) and makes its code file; nothing reaches the next stage yet.
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override;
    // Codes the band's lines: each the band line's stride bytes, zero samples up to the encoder's line.
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;
    // Hands the coded page on and deletes its code file; the next stage's EndPage result, or false as soon as the
    // next stage refused part of the page.
    bool EndPage() override;

    // A page that fails (an exception, or a next stage that refuses it) has its code file deleted at once, and the
    // stage accepts no further page.

protected:
    // The width in pixels the encoder is built with, computed without wrapping.
    virtual std::uint64_t GetEncodeWidth(std::uint32_t width) const;
    virtual std::uint32_t GetCompressType() const;

private:
    bool SendPage(std::uint64_t size);
    void FailPage() noexcept;
    void DiscardCodeFile() noexcept;

    std::uint32_t m_imageType = 0;
    std::shared_ptr<base::imaging::jbf::LibJbf> m_pLibJbf;
    std::shared_ptr<PageConfiguration> m_pPageConfiguration;
    std::wstring m_codeFileName;
    std::unique_ptr<OutPlatformFileStream> m_pCodeStream;
    bool m_pageFailed = false;
};

}  // namespace teskrender::rasterfilter

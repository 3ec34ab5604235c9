/*
 * Spools one page at a time through the encoder into a temporary file and replays that file to the
 * next stage once the page is complete. StartPage builds the encoder over the file stream,
 * WriteRasterBlock feeds it line by line, and EndPage finishes the coding and has SendPage forward
 * the result, because the page start must state the coded size. m_pLibJbf doubles as the sign of
 * an open page: StartPage needs it null, the other two need it set. A failure after StartPage sets
 * m_pageFailed, which is not cleared again.
 */
#include "rasterfilter/JbigRasterFilter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "exception/Check.h"
#include "imaging/ImageType.h"
#include "rasterfilter/CompressPageLimits.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/TempFileName.h"

namespace teskrender::rasterfilter
{
namespace
{

using base::exception::Fail;
using base::imaging::ImageType;
using base::imaging::jbf::LibJbf;

constexpr std::uint16_t kBitsPerPixel = 1;
constexpr std::uint32_t kOneBytePerSample = 1;

}  // namespace

JbigRasterFilter::JbigRasterFilter(IRasterFilter* pNext) : RasterDecorator(pNext) {}

// Covers a stage destroyed in mid-page; after a finished page the members are already empty.
JbigRasterFilter::~JbigRasterFilter()
{
    // The encoder writes into the code stream, so it goes first.
    m_pLibJbf.reset();
    DiscardCodeFile();
}

std::uint64_t JbigRasterFilter::GetEncodeWidth(std::uint32_t width) const
{
    return width;
}

std::uint32_t JbigRasterFilter::GetCompressType() const
{
    return base::imaging::CompressType::Jbig;
}

bool JbigRasterFilter::StartPage(const base::imaging::IRasterInformation& information,
                                 const IPageConfiguration& pageConfiguration)
{
    if (m_pLibJbf || m_pageFailed)
    {
        throw std::logic_error("m_pLibJbf should be released and nulled in EndPage.");
    }
    if (information.GetImageType() != ImageType::K)
    {
        Fail<std::invalid_argument>("Invalid ImageType is specified.");
    }
    // Kept in 64 bits so that widening a width near the 32-bit limit does not wrap; it is narrowed
    // for the encoder only after CheckPageGeometry has seen it.
    const std::uint64_t encodeWidth = GetEncodeWidth(information.GetWidth());
    CheckPageGeometry(information.GetWidth(), information.GetHeight(), encodeWidth, kOneBytePerSample);

    m_imageType = ImageType::K;
    try
    {
        // The name goes into the member before the file is opened, so the handler below can delete
        // the file whichever later step throws.
        m_codeFileName = CreateTempFileName();
        m_pCodeStream = std::make_unique<OutPlatformFileStream>(m_codeFileName);
        if (m_pCodeStream->fail())
        {
            throw std::runtime_error("The page's code file could not be opened.");
        }
        m_pLibJbf = std::make_shared<LibJbf>(m_imageType, static_cast<std::uint32_t>(encodeWidth),
                                             information.GetHeight(), m_pCodeStream.get());
        m_pPageConfiguration = std::make_shared<PageConfiguration>(pageConfiguration);
    }
    catch (...)
    {
        // Nothing of the page has been coded yet: the stage stays usable.
        m_pLibJbf.reset();
        DiscardCodeFile();
        throw;
    }
    return true;
}

bool JbigRasterFilter::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    if (!m_pLibJbf)
    {
        throw std::logic_error("m_pLibJbf should be initialized in StartPage().");
    }
    try
    {
        if (image.GetImageType() != ImageType::K)
        {
            Fail<std::invalid_argument>("Invalid ImageType is specified.");
        }
        if (image.GetImageType() != m_imageType)
        {
            throw std::logic_error("ImageType is conflicting with StartPage recieved thing.");
        }
        const std::uint32_t stride = image.GetStride();
        const std::uint32_t lineSize = m_pLibJbf->GetLineSize();
        // Stride and line size are the same for each line of a band, so the zeros are allocated
        // once, on the first line.
        std::vector<std::uint8_t> padding;
        for (std::uint32_t i = 0; i < image.GetHeight(); ++i)
        {
            m_pLibJbf->SetLineData(image.GetData() + std::size_t{i} * stride, stride, 0);
            // A line longer than the encoder's is refused by SetLineData above, so this does not wrap.
            const std::uint32_t pad = lineSize - stride;
            // With a line size of 128 and a stride of 100, 28 zeros go to offset 100 of the line.
            if (pad != 0)
            {
                padding.resize(pad, 0);
                m_pLibJbf->SetLineData(padding.data(), pad, stride);
            }
            m_pLibJbf->EncodeLine();
        }
        return true;
    }
    catch (...)
    {
        // Some lines of the band may be coded already, so the page cannot be taken up again.
        FailPage();
        throw;
    }
}

bool JbigRasterFilter::EndPage()
{
    if (!m_pLibJbf)
    {
        throw std::logic_error("m_pJbf should be initialized in StartPage().");
    }
    if (!m_pPageConfiguration)
    {
        throw std::logic_error("m_pPageConfiguration should be initialized in StartPage().");
    }
    bool sent = false;
    try
    {
        m_pLibJbf->EndEncode();
        // SendPage still asks the encoder for width, height and line size, so the encoder is
        // released only afterwards.
        sent = SendPage(m_pLibJbf->GetResultSize());
    }
    catch (...)
    {
        FailPage();
        throw;
    }
    if (!sent)
    {
        FailPage();
        return false;
    }
    // The page's state is cleared before the next stage's EndPage runs, so this stage can take a
    // new page whatever that call returns or throws.
    m_pLibJbf.reset();
    m_pPageConfiguration.reset();
    DiscardCodeFile();
    return GetNext()->EndPage();
}

// Closes the code file, checking that all of it reached the disk, and sends the page start and the entity in
// blocks. False as soon as the next stage refuses a call.
bool JbigRasterFilter::SendPage(std::uint64_t size)
{
    CheckCodedPageSize(size);
    // Closing writes the buffered tail, and the reader below could not open the file beside an
    // open writer, since it shares the file for reading only.
    if (!m_pCodeStream->Close())
    {
        throw std::runtime_error("The page's code file could not be written.");
    }
    // Taken from the encoder, which was built with the width from GetEncodeWidth, not with the
    // page's own.
    const std::uint32_t width = m_pLibJbf->GetWidth();
    const std::uint32_t lineSize = m_pLibJbf->GetLineSize();
    const std::uint32_t imageType = m_pLibJbf->GetEncodedImageType();
    const std::uint32_t compressType = GetCompressType();
    const base::imaging::RasterInformation pageInformation(width, m_pLibJbf->GetHeight(), lineSize, kBitsPerPixel,
                                                           imageType, compressType, static_cast<std::uint32_t>(size));
    if (!GetNext()->StartPage(pageInformation, *m_pPageConfiguration))
    {
        return false;
    }

    InPlatformFileStream code(m_codeFileName);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockBytes)));
    base::imaging::RasterImage block;
    // A size of 7000000 goes out as two blocks of 3145728 bytes and one of 708544.
    for (std::uint64_t remaining = size; remaining != 0;)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, kBlockBytes));
        code.read(reinterpret_cast<char*>(buffer.data()), n);
        // A code file that could not be opened ends here too, as a failed stream delivers 0 bytes.
        if (code.gcount() != static_cast<std::streamsize>(n))
        {
            throw std::logic_error("m_pLibJbf->GetResultSize is unmatch to actual size.");
        }
        // Blocks are cut by byte count, not at line ends, so the height is given as 0.
        block.Set(width, 0, lineSize, kBitsPerPixel, imageType, compressType, buffer.data(), n);
        if (!GetNext()->WriteRasterBlock(block))
        {
            return false;
        }
        remaining -= n;
    }
    return true;
}

// Runs inside catch handlers, so it must not throw, or the error being passed on would be lost.
void JbigRasterFilter::FailPage() noexcept
{
    m_pageFailed = true;
    m_pLibJbf.reset();
    m_pPageConfiguration.reset();
    DiscardCodeFile();
}

void JbigRasterFilter::DiscardCodeFile() noexcept
{
    // The stream has to be closed first: the file is opened without delete sharing, so Windows
    // would refuse to delete it.
    m_pCodeStream.reset();
    DeleteTempFile(m_codeFileName);
    m_codeFileName.clear();
}

}  // namespace teskrender::rasterfilter

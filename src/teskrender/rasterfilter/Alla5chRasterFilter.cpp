#include "rasterfilter/Alla5chRasterFilter.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "exception/Check.h"
#include "imaging/ImageType.h"
#include "imaging/alla/Alla5chHeader.h"
#include "imaging/alla/Jako.h"
#include "io/SequenceStream.h"
#include "rasterfilter/CompressPageLimits.h"
#include "rasterfilter/RasterImage.h"

namespace teskrender::rasterfilter
{
namespace
{

using base::exception::Fail;
using base::imaging::ImageType;
using base::imaging::alla::Alla5ch;
using base::imaging::alla::Alla5chHeader;
using base::imaging::alla::Jako5ch;

constexpr std::uint16_t kCodedBitsPerPixel = 8;
// A re-coding pass that still misses the budget asks for another; after this many more the page is given up.
constexpr int kMaxExtraPasses = 10;
constexpr const char* kCannotMeetBudget = "Jako library fall into infinite loop.";
// Block size of a page whose bands all reported a data size of 0: one sequence buffer's worth.
constexpr std::uint32_t kFallbackBlockSize = 65536;

bool IsCodedType(std::uint32_t imageType)
{
    return imageType == ImageType::Cmyk || imageType == ImageType::K;
}

}  // namespace

Alla5chRasterFilter::Alla5chRasterFilter(IRasterFilter* pNext, std::uint32_t dataSizeThreshold)
    : RasterDecorator(pNext), m_dataSizeThreshold(dataSizeThreshold)
{
    if (dataSizeThreshold == 0)
    {
        Fail<std::invalid_argument>("dataSizeThreshold is 0.");
    }
    m_planes.emplace();
}

Alla5chRasterFilter::~Alla5chRasterFilter()
{
    // The encoder writes into the plane streams, so it goes first.
    m_pAlla5ch.reset();
}

std::uint64_t Alla5chRasterFilter::GetEncodeWidth(std::uint32_t width) const
{
    return width;
}

std::uint32_t Alla5chRasterFilter::AddLineMarker(Alla5ch&)
{
    return 0;
}

std::uint32_t Alla5chRasterFilter::GetCompressType() const
{
    return base::imaging::CompressType::LineCodec;
}

bool Alla5chRasterFilter::StartPage(const base::imaging::IRasterInformation& information,
                                    const IPageConfiguration& pageConfiguration)
{
    if (m_pAlla5ch || !m_planes)
    {
        throw std::logic_error("m_pAlla5ch should be released and nulled in EndPage.");
    }
    const std::uint32_t imageType = information.GetImageType();
    if (!IsCodedType(imageType))
    {
        Fail<std::invalid_argument>("Invalid ImageType is specified.");
    }
    const std::uint64_t encodeWidth = GetEncodeWidth(information.GetWidth());
    const std::uint16_t bytesPerPixel = base::imaging::GetBytesPerPixel(imageType);
    CheckPageGeometry(information.GetWidth(), information.GetHeight(), encodeWidth, bytesPerPixel);

    m_blockSize = 0;
    m_imageType = imageType;
    m_lineSize = static_cast<std::uint32_t>(encodeWidth * bytesPerPixel);
    // The write side was emptied by the last Reopen, so the encoder's streams start at 0.
    m_pAlla5ch = std::make_shared<Alla5ch>(imageType, static_cast<std::uint32_t>(encodeWidth), information.GetHeight(),
                                           m_planes->GetOutStreams());
    m_pPageConfiguration = std::make_shared<PageConfiguration>(pageConfiguration);
    return true;
}

bool Alla5chRasterFilter::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    if (!m_pAlla5ch)
    {
        throw std::logic_error("m_pAlla5ch should be initialized in StartPage().");
    }
    try
    {
        if (!IsCodedType(image.GetImageType()))
        {
            Fail<std::invalid_argument>("Invalid ImageType is specified.");
        }
        if (m_blockSize == 0)
        {
            m_blockSize = image.GetDataSize();
        }
        if (image.GetImageType() != m_imageType)
        {
            throw std::logic_error("ImageType is conflicting with StartPage recieved thing.");
        }
        const std::uint32_t stride = image.GetStride();
        std::vector<std::uint8_t> padding;
        for (std::uint32_t i = 0; i < image.GetHeight(); ++i)
        {
            const std::uint8_t* line = image.GetData() + std::size_t{i} * stride;
            // A band line that fills the encoder's line is coded where it lies. A stage that marks its lines
            // always codes a wider line than the band's, so it never takes this way.
            if (stride == m_lineSize)
            {
                m_pAlla5ch->EncodeWholeLine(line);
                continue;
            }
            const std::uint32_t marker = AddLineMarker(*m_pAlla5ch);
            m_pAlla5ch->SetLineData(line, stride, marker);
            // A line the encoder's line cannot hold is refused by SetLineData above, so this does not wrap.
            const std::uint32_t pad = m_lineSize - marker - stride;
            if (pad != 0)
            {
                padding.resize(pad, 0);
                m_pAlla5ch->SetLineData(padding.data(), pad, marker + stride);
            }
            m_pAlla5ch->EncodeLine();
        }
        return true;
    }
    catch (...)
    {
        DiscardPage();
        throw;
    }
}

bool Alla5chRasterFilter::EndPage()
{
    if (!m_pAlla5ch)
    {
        throw std::logic_error("m_pAlla5ch should be initialized in StartPage().");
    }
    if (!m_pPageConfiguration)
    {
        throw std::logic_error("m_pPageConfiguration should be initialized in StartPage().");
    }
    try
    {
        m_pAlla5ch->EndEncode();
        PlaneSizes planeSizes = EncodedPlaneSizes();
        // The files just written become the read side, from their start; Reopen fails if any write was lost.
        m_planes->SwapFileNames();
        m_planes->Reopen();
        const std::uint64_t total = m_imageType == ImageType::Cmyk ? Recode(planeSizes) : m_pAlla5ch->GetEncodedSize();
        if (!SendPage(total, planeSizes))
        {
            DiscardPage();
            return false;
        }
    }
    catch (...)
    {
        DiscardPage();
        throw;
    }
    m_pAlla5ch.reset();
    m_pPageConfiguration.reset();
    if (!GetNext()->EndPage())
    {
        DiscardPage();
        return false;
    }
    return true;
}

Alla5chRasterFilter::PlaneSizes Alla5chRasterFilter::EncodedPlaneSizes() const
{
    // Every plane of the write side was empty when the encoder started, so its put position is its size.
    PlaneSizes sizes{};
    std::ostream* const* streams = m_planes->GetOutStreams();
    for (int plane = 0; plane < SwapStreams::kPlaneCount; ++plane)
    {
        const auto position = streams[plane]->tellp();
        if (position < 0)
        {
            throw std::runtime_error("A plane file could not be written.");
        }
        sizes[plane] = static_cast<std::uint64_t>(position);
    }
    return sizes;
}

Alla5chRasterFilter::RecodeCall Alla5chRasterFilter::CompressPlanes(Jako5ch& jako)
{
    const int result = jako.Compress(m_planes->GetInStreams(), m_planes->GetOutStreams());
    return {result, jako.GetFallbackedSize(), jako.CanShrinkFurther()};
}

// Re-codes the page, now the read side, until it meets the budget. Returns the page's total size and leaves
// planeSizes those of the planes now on the read side: what the last pass wrote, whatever the files' sizes.
std::uint64_t Alla5chRasterFilter::Recode(PlaneSizes& planeSizes)
{
    Jako5ch jako(m_pAlla5ch->GetEncodedImageType(), m_pAlla5ch->GetWidth(), m_pAlla5ch->GetHeight(),
                 m_pAlla5ch->GetEncodedSize(), m_dataSizeThreshold, GetCompressType());
    jako.SetCheckpoint(m_checkpoint);
    std::uint64_t inputSize = m_pAlla5ch->GetEncodedSize();
    RecodeCall call = CompressPlanes(jako);
    int passesLeft = kMaxExtraPasses;
    while (call.result == Jako5ch::kStillOverBudget)
    {
        // The budget cannot be met once a call made the page no smaller (on flat colour, text and line art the
        // lossless code is the floor) or once the page is flat in every block, so that the next call would code
        // the same bytes.
        if (call.outputSize >= inputSize || !call.canShrink)
        {
            throw std::runtime_error(kCannotMeetBudget);
        }
        inputSize = call.outputSize;
        m_planes->SwapFileNames();
        m_planes->Reopen();
        if (passesLeft == 0)
        {
            throw std::runtime_error(kCannotMeetBudget);
        }
        --passesLeft;
        call = CompressPlanes(jako);
    }
    if (call.result == Jako5ch::kBudgetMet)
    {
        m_planes->SwapFileNames();
        m_planes->Reopen();
        const auto& passSizes = jako.GetFallbackedStreamSizes();
        std::copy(passSizes.begin(), passSizes.end(), planeSizes.begin());
    }
    else if (call.result == Jako5ch::kNothingToDo)
    {
        m_planes->Reopen();
    }
    else
    {
        throw std::runtime_error("Fallback fail.");
    }
    const std::uint64_t total = jako.GetFallbackedSize();
    if (total == 0)
    {
        throw std::logic_error("an unknown error has occurred. m_fallbackedSize is 0.");
    }
    return total;
}

// Sends the page start, the header block and the planes, exactly planeSizes bytes of each, in blocks of the
// page's first band size. False as soon as the next stage refuses a call.
bool Alla5chRasterFilter::SendPage(std::uint64_t total, const PlaneSizes& planeSizes)
{
    if (std::accumulate(planeSizes.begin(), planeSizes.end(), std::uint64_t{0}) != total)
    {
        throw std::logic_error("jako.GetFallbackedSize() is unmatch to actual size.");
    }
    CheckCodedPageSize(total + Alla5chHeader::kSize);
    const bool fourBytes = base::imaging::IsFourBytePixelType(m_pAlla5ch->GetEncodedImageType());
    // A one-byte page's header names planes 0 and 2, its only planes of any size.
    const Alla5chHeader header =
        fourBytes
            ? Alla5chHeader(true, static_cast<std::uint32_t>(planeSizes[0]), static_cast<std::uint32_t>(planeSizes[1]),
                            static_cast<std::uint32_t>(planeSizes[2]), static_cast<std::uint32_t>(planeSizes[3]))
            : Alla5chHeader(false, static_cast<std::uint32_t>(planeSizes[0]), static_cast<std::uint32_t>(planeSizes[2]),
                            0, 0);

    const std::uint32_t width = m_pAlla5ch->GetWidth();
    const std::uint32_t imageType = m_pAlla5ch->GetEncodedImageType();
    const std::uint32_t compressType = GetCompressType();
    const base::imaging::RasterInformation pageInformation(width, m_pAlla5ch->GetHeight(), m_lineSize,
                                                           kCodedBitsPerPixel, imageType, compressType,
                                                           static_cast<std::uint32_t>(total + Alla5chHeader::kSize));
    if (!GetNext()->StartPage(pageInformation, *m_pPageConfiguration))
    {
        return false;
    }

    base::io::IOBinStreamBase<char> headerBytes;
    header.Write(headerBytes);
    base::imaging::RasterImage block;
    block.Set(width, 0, m_lineSize, kCodedBitsPerPixel, imageType, compressType,
              reinterpret_cast<const std::uint8_t*>(headerBytes.Data()), Alla5chHeader::kSize);
    if (!headerBytes || !GetNext()->WriteRasterBlock(block))
    {
        return false;
    }

    const std::uint32_t blockSize = m_blockSize != 0 ? m_blockSize : kFallbackBlockSize;
    // A coded page is mostly far smaller than one band, so the buffer holds no more than the page, and nothing
    // in it is read before it has been filled.
    const auto bufferSize = static_cast<std::size_t>(std::min<std::uint64_t>(total, blockSize));
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    std::istream* const* planes = m_planes->GetInStreams();
    int plane = 0;
    std::uint64_t leftInPlane = planeSizes[0];
    for (std::uint64_t remaining = total; remaining != 0;)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, blockSize));
        for (std::uint32_t filled = 0; filled < n;)
        {
            while (leftInPlane == 0)
            {
                leftInPlane = planeSizes[++plane];
            }
            const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(n - filled, leftInPlane));
            planes[plane]->read(reinterpret_cast<char*>(buffer.get()) + filled, take);
            if (planes[plane]->gcount() != static_cast<std::streamsize>(take))
            {
                throw std::logic_error("jako.GetFallbackedSize() is unmatch to actual size.");
            }
            filled += take;
            leftInPlane -= take;
        }
        block.Set(width, 0, m_lineSize, kCodedBitsPerPixel, imageType, compressType, buffer.get(), n);
        if (!GetNext()->WriteRasterBlock(block))
        {
            return false;
        }
        remaining -= n;
    }
    return true;
}

void Alla5chRasterFilter::DiscardPage() noexcept
{
    m_pAlla5ch.reset();
    m_pPageConfiguration.reset();
    m_planes.reset();
}

}  // namespace teskrender::rasterfilter

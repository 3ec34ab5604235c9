#include "DlutRasterFilter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "imaging/CST/CstLine.h"
#include "imaging/ImageType.h"

namespace teskrender::rasterfilter
{

namespace
{

using base::imaging::ImageType;

void RequireSupportedImageType(std::uint32_t imageType)
{
    if (!DlutRasterFilter::IsSupportedImageType(imageType))
    {
        throw base::exception::NotSupportedException("the image type you specified is not support in this filter.");
    }
}

// The last line ends at (height - 1) x stride + width x 4; a band whose bytes stop short would be read past.
void RequireLinesInside(const base::imaging::IRasterImage& image)
{
    const std::uint64_t lineBytes = std::uint64_t{image.GetWidth()} * base::imaging::GetBytesPerPixel(ImageType::Bgra);
    if (image.GetHeight() == 0 || lineBytes == 0)
    {
        return;
    }
    const std::uint64_t needed = std::uint64_t{image.GetHeight() - 1} * image.GetStride() + lineBytes;
    if (image.GetData() == nullptr || image.GetStride() < lineBytes || image.GetDataSize() < needed)
    {
        base::exception::Fail<std::invalid_argument>("the band's data does not hold its lines.");
    }
}

constexpr std::uint8_t kWhiteByte = 0xFF;
// A band is cut into pieces of at least this many lines, each converted on a thread of its own: starting a thread
// costs about as much as converting a few dozen lines of a page's width.
constexpr std::uint32_t kLeastLinesAPiece = 32;
// Four pieces halve a band's time against two; more gain little, and take cores that the rasterization service
// wants for drawing the band ahead.
constexpr unsigned kMostPieces = 4;

unsigned PiecesFor(std::uint32_t height)
{
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp(height / kLeastLinesAPiece, 1U, std::min(kMostPieces, cores));
}

// A line that is white and opaque throughout: every byte of its pixels is 0xFF. Most lines of a printed page are.
bool IsWhiteLine(const std::uint8_t* pLine, std::size_t lineBytes)
{
    // Each byte equals the next and the first is white: one library comparison, which runs wide.
    return lineBytes == 0 || (pLine[0] == kWhiteByte && std::memcmp(pLine, pLine + 1, lineBytes - 1) == 0);
}

}  // namespace

DlutRasterFilter::DlutRasterFilter(IRasterFilter* pNext, RasDlutParameterBridge* pDlutParameterBridge,
                                   base::imaging::cst::ICstConfiguration* pCstConfiguration)
    : RasterDecorator(pNext), m_pDlutParameterBridge(pDlutParameterBridge), m_pCstConfiguration(pCstConfiguration)
{
    base::exception::RequireArgument(pNext, "pNext is null.");
    base::exception::RequireArgument(pDlutParameterBridge, "pDlutParameterBridge is null.");
    base::exception::RequireArgument(pCstConfiguration, "pCstConfiguration is null.");
}

bool DlutRasterFilter::IsSupportedImageType(std::uint32_t imageType)
{
    switch (imageType)
    {
        case ImageType::Bgra:
            return true;
        case ImageType::Cmyk:
        case ImageType::K:
        case ImageType::LineCodedK:
        case ImageType::LineCodedCmyk:
            return false;
        default:
            base::exception::Fail<std::invalid_argument>("invalid image type is specified.");
    }
}

bool DlutRasterFilter::StartPage(const base::imaging::IRasterInformation& information,
                                 const IPageConfiguration& pageConfiguration)
{
    RequireSupportedImageType(information.GetImageType());
    const DluttedRasterInformation converted(information,
                                             static_cast<std::uint32_t>(m_pCstConfiguration->GetOutImageType()));
    // The page may come with other settings: its first band sets the transform up afresh.
    m_pCst.reset();
    m_whiteOutLines.clear();
    return GetNext()->StartPage(converted, pageConfiguration);
}

base::imaging::cst::Cst& DlutRasterFilter::PrepareTransform()
{
    // Set for every band: another filter on this thread may have set its own provider since the last one.
    base::imaging::cst::DlutParameterBridge::SetInstance(m_pDlutParameterBridge);
    if (m_pCst == nullptr)
    {
        auto pCst = std::make_unique<base::imaging::cst::Cst>(m_pCstConfiguration);
        pCst->SetUp();
        m_pCst = std::move(pCst);
        m_whiteOutLines.clear();
    }
    return *m_pCst;
}

void DlutRasterFilter::DescribeOutput(const base::imaging::IRasterImage& image, std::uint32_t outImageType)
{
    if (image.GetWritableData() != nullptr)
    {
        m_output.ResetOver(image, outImageType);
        m_whiteOutLines.clear();
        return;
    }
    const std::uint8_t* pFormerBuffer = m_output.GetBuffer();
    const bool formerOwned = m_output.OwnsBuffer();
    const std::uint32_t formerStride = m_output.GetStride();
    const std::uint32_t formerWidth = m_output.GetWidth();
    const std::uint32_t formerType = m_output.GetImageType();
    m_output.Reset(image, outImageType);
    if (!formerOwned || m_output.GetBuffer() != pFormerBuffer || m_output.GetStride() != formerStride ||
        m_output.GetWidth() != formerWidth || m_output.GetImageType() != formerType)
    {
        m_whiteOutLines.clear();
    }
}

void DlutRasterFilter::ConvertLines(const base::imaging::cst::Cst& cst, const base::imaging::IRasterImage& image,
                                    std::uint32_t outStride, std::uint32_t first, std::uint32_t end)
{
    const auto outImageType = m_output.GetImageType();
    const std::uint16_t inBytesPerPixel = base::imaging::GetBytesPerPixel(ImageType::Bgra);
    const std::uint16_t outBytesPerPixel = base::imaging::GetBytesPerPixel(outImageType);
    const std::uint8_t* pInLine = image.GetData() + std::size_t{first} * image.GetStride();
    std::uint8_t* pOutLine = m_output.GetBuffer() + std::size_t{first} * outStride;
    // The transform takes each pixel on its own, so a white line always comes out the same: the first one is
    // converted and the others copy it, or, in the stage's own buffer, keep it where the band before left it on
    // the same line. Only where the lines have as many pixels in as out, since the transform leaves any further
    // output pixels as they were.
    const bool keepsLines = m_output.OwnsBuffer();
    const bool sameWidth = image.GetWidth() == m_output.GetWidth();
    const std::size_t inLineBytes = std::size_t{image.GetWidth()} * inBytesPerPixel;
    const std::size_t outLineBytes = std::size_t{m_output.GetWidth()} * outBytesPerPixel;
    const std::uint8_t* pWhiteOut = nullptr;
    for (std::uint32_t y = first; y < end; ++y)
    {
        const bool white = sameWidth && IsWhiteLine(pInLine, inLineBytes);
        if (white && keepsLines && m_whiteOutLines[y] != 0)
        {
            pWhiteOut = pOutLine;
        }
        else if (white && pWhiteOut != nullptr)
        {
            std::memcpy(pOutLine, pWhiteOut, outLineBytes);
        }
        else
        {
            // Marked unknown first: a transform that throws may leave the line half written.
            if (keepsLines)
            {
                m_whiteOutLines[y] = 0;
            }
            const base::imaging::cst::CstInterleavedLine in(pInLine, inBytesPerPixel, image.GetWidth());
            const base::imaging::cst::CstInterleavedLine out(pOutLine, outBytesPerPixel, m_output.GetWidth());
            cst.Transform(in.Get(), out.Get());
            if (white)
            {
                pWhiteOut = pOutLine;
            }
        }
        if (keepsLines)
        {
            m_whiteOutLines[y] = white ? 1 : 0;
        }
        pInLine += image.GetStride();
        pOutLine += outStride;
    }
}

void DlutRasterFilter::ConvertBand(const base::imaging::cst::Cst& cst, const base::imaging::IRasterImage& image,
                                   std::uint32_t outStride)
{
    // The transform keeps no state between lines and only reads its tables, so the band's pieces are converted
    // at once: the first on this thread, each of the others on a thread of its own.
    const std::uint32_t height = image.GetHeight();
    const unsigned pieces = PiecesFor(height);
    const auto boundary = [height, pieces](unsigned piece)
    { return static_cast<std::uint32_t>(std::uint64_t{height} * piece / pieces); };
    std::vector<std::exception_ptr> failures(pieces);
    std::vector<std::thread> others;
    others.reserve(pieces - 1);
    unsigned started = 1;  // pieces 1 to started - 1 have their threads
    for (; started < pieces; ++started)
    {
        try
        {
            others.emplace_back(
                [&, piece = started]
                {
                    try
                    {
                        ConvertLines(cst, image, outStride, boundary(piece), boundary(piece + 1));
                    }
                    catch (...)
                    {
                        failures[piece] = std::current_exception();
                    }
                });
        }
        catch (...)
        {
            // No thread to be had (std::system_error, or no memory for one): this one converts the pieces that
            // have none.
            break;
        }
    }
    try
    {
        ConvertLines(cst, image, outStride, 0, boundary(1));
        if (started < pieces)
        {
            ConvertLines(cst, image, outStride, boundary(started), height);
        }
    }
    catch (...)
    {
        failures[0] = std::current_exception();
    }
    for (std::thread& other : others)
    {
        other.join();
    }
    for (const std::exception_ptr& failure : failures)
    {
        if (failure)
        {
            std::rethrow_exception(failure);
        }
    }
}

bool DlutRasterFilter::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    RequireSupportedImageType(image.GetImageType());
    RequireLinesInside(image);
    DescribeOutput(image, static_cast<std::uint32_t>(m_pCstConfiguration->GetOutImageType()));
    // Over the band's own bytes a K line is narrower than the BGRA line it comes from: each is written at the
    // start of its own line, so that the pieces never write where another still reads, and the lines are packed
    // to the output's stride once all are done.
    const std::uint32_t outStride = m_output.OwnsBuffer() ? m_output.GetStride() : image.GetStride();
    try
    {
        const base::imaging::cst::Cst& cst = PrepareTransform();
        if (m_output.OwnsBuffer() && m_whiteOutLines.size() < image.GetHeight())
        {
            m_whiteOutLines.resize(image.GetHeight(), 0);
        }
        ConvertBand(cst, image, outStride);
    }
    catch (...)
    {
        // A transform that failed is not trusted with the next band.
        m_pCst.reset();
        m_whiteOutLines.clear();
        throw;
    }
    if (outStride != m_output.GetStride())
    {
        // Each line moves towards the band's start, never over a line still to be moved.
        const std::size_t lineBytes = std::size_t{m_output.GetWidth()} * base::imaging::GetBytesPerPixel(ImageType::K);
        for (std::uint32_t y = 1; y < m_output.GetHeight(); ++y)
        {
            std::memmove(m_output.GetBuffer() + std::size_t{y} * m_output.GetStride(),
                         m_output.GetBuffer() + std::size_t{y} * outStride, lineBytes);
        }
    }
    return GetNext()->WriteRasterBlock(m_output);
}

}  // namespace teskrender::rasterfilter

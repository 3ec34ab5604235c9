/*
 * Encodes a K page line by line onto an output stream. The constructor checks its arguments,
 * configures the encoder and starts it; the caller then fills a line with SetLineData and calls
 * EncodeLine, once for each line of the height, then EndEncode and finally GetResultSize. Each
 * line is binarized in the line buffer and handed to the encoder, whose output bytes reach the
 * stream through JbfOutputCallback. The count of encoded lines also tells the binarizer which row
 * it is on.
 */
#include "imaging/jbf/LibJbf.h"

#include <algorithm>
#include <stdexcept>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "imaging/ImageType.h"

namespace base::imaging::jbf
{
namespace
{

using base::exception::Fail;
using base::exception::RequireArgument;

constexpr std::int32_t kEncoderMode = ::jbf::kJbfModeDefault;

// The encoder's calls answer with an error code; any failure ends the page.
void Require(std::uint32_t result, const char* message)
{
    if (result != ::jbf::kJbfOk)
    {
        throw std::logic_error(message);
    }
}

unsigned LineSizeOf(std::uint32_t imageType, std::uint32_t width)
{
    return static_cast<unsigned>(base::imaging::GetBytesPerPixel(imageType)) * width;
}

}  // namespace

void JbfOutputCallback(::jbf::JbfEncodeContext*, int byte, void* user)
{
    // What std::ostream::put does for a file stream, without building a sentry for every byte of the page.
    std::ostream& stream = *static_cast<std::ostream*>(user);
    // The callback returns nothing, so a failure is left in the stream's state, where
    // ThrowIfStreamFailed finds it at the next EncodeLine or EndEncode.
    if (!stream.good())
    {
        return;
    }
    using Traits = std::ostream::traits_type;
    if (Traits::eq_int_type(stream.rdbuf()->sputc(Traits::to_char_type(byte)), Traits::eof()))
    {
        stream.setstate(std::ios_base::badbit);
    }
}

LibJbf::LibJbf(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* outStream)
    : m_width(width),
      m_height(height),
      m_lineSize(LineSizeOf(imageType, width)),
      m_pOutStream(outStream),
      m_binarizer(GetBuiltInThresholdMatrix())
{
    if (imageType != ImageType::K)
    {
        Fail<base::exception::NotSupportedException>("The imageType you specified is not supported.");
    }
    RequireArgument(outStream, "outStream is null.");
    RequireArgument(width, "width is 0.");
    RequireArgument(height, "height is 0.");

    m_encodedImageType = ImageType::K;
    // Taken before the encoder is set up, so that header bytes count towards the result size. A
    // failed stream gives -1 here, which ThrowIfStreamFailed reports later.
    m_startPosition = static_cast<std::int64_t>(m_pOutStream->tellp());

    Require(::jbf::jbfEncodeInit(&m_encoder, kEncoderMode, ::jbf::kJbfInterfaceVersion, ::jbf::kJbfInterfaceRevision,
                                 sizeof(m_encoder)),
            "jbfEncode Init fail!");
    Require(::jbf::jbfSetImageSize(&m_encoder, m_width, m_height), "jbfSetImageSize fail!");
    // One stripe per page.
    Require(::jbf::jbfSetStripeHeight(&m_encoder, m_height), "jbfSetStripeHeight fail!");
    // The handler gets the raw stream pointer, which this class does not own, so the stream must
    // outlive the encoding.
    Require(::jbf::jbfEncodeSetOutputHandler(&m_encoder, JbfOutputCallback, m_pOutStream),
            "jbfEncodeSetOutputHandler fail!");
    Require(::jbf::jbfEncodeWriteHeader(&m_encoder), "jbfEncodeWriteHeader fail!");
    Require(::jbf::jbfEncodeStart(&m_encoder), "jbfEncodeStart fail!");

    // Deliberately not cleared: every line is set in full before it is encoded.
    m_pLineBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(m_lineSize);
}

LibJbf::~LibJbf() = default;

void LibJbf::SetLineData(const std::uint8_t* pData, std::size_t sizeData, std::size_t offset)
{
    RequireArgument(pData, "pData is null.");
    RequireArgument(sizeData, "sizeData is 0.");
    // Written without adding the two sizes, which could wrap: in a line of 100 bytes, offset 90
    // allows 10 bytes but not 11.
    RequireArgument(offset <= m_lineSize && sizeData <= m_lineSize - offset,
                    "you specified a size that surpass stride.");
    std::copy(pData, pData + sizeData, m_pLineBuffer.get() + offset);
}

void LibJbf::EncodeLine()
{
    ThrowIfStreamFailed();
    m_binarizer.BinarizeLine(m_pLineBuffer.get(), static_cast<std::int32_t>(m_lineSize), m_encodedLines);
    Require(::jbf::jbfEncodeLine(&m_encoder, m_pLineBuffer.get()), "jbfEncodeLine fail!");
    // Counted only after the encoder has accepted the line, so rows run from 0 and a line that
    // throws is not counted.
    ++m_encodedLines;
}

void LibJbf::EndEncode()
{
    // The count must match exactly; surplus lines are refused here as well as missing ones.
    if (m_encodedLines != m_height)
    {
        Fail<std::logic_error>("count of calling EncodeLine is lacking");
    }
    // A size other than zero doubles as the mark that the page has already been ended.
    if (m_encodedSize != 0)
    {
        Fail<std::logic_error>("You might call this function twice.");
    }
    ThrowIfStreamFailed();
    // If the page began at position 100 and the stream now stands at 350, the size is 250.
    m_encodedSize = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_pOutStream->tellp()) - m_startPosition);
}

std::uint64_t LibJbf::GetResultSize() const
{
    if (m_encodedSize == 0 || m_encodedLines != m_height)
    {
        Fail<std::logic_error>("count of calling EncodeLine is lacking");
    }
    return m_encodedSize;
}

void LibJbf::ThrowIfStreamFailed() const
{
    // A stream failed before construction has no start position, and one failed since has lost bytes: either way
    // the page on it is not whole.
    if (m_startPosition < 0 || m_pOutStream->fail())
    {
        // fail() also covers the badbit that JbfOutputCallback sets when a byte cannot be stored.
        Fail<std::runtime_error>("outStream has failed.");
    }
}

}  // namespace base::imaging::jbf

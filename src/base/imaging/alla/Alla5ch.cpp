/*
 * Compresses a page of Cmyk or K lines into separate output streams supplied by the caller. The
 * constructor configures the encoder and notes where each stream stands. Each line then arrives
 * either in pieces through SetLineData and EncodeLine, or at once through EncodeWholeLine; both
 * aim m_pSourceLine at the bytes that the input callback copies. EndEncode has to follow exactly
 * as many lines as the page is high, and only then does GetEncodedSize answer.
 */
#include "imaging/alla/Alla5ch.h"

#include <cstring>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "imaging/ImageType.h"

namespace base::imaging::alla
{
namespace
{

using base::exception::Fail;
using base::exception::RequireArgument;

// The configuration the printer's decoder expects.
constexpr std::uint32_t kRunTable = 1;
constexpr std::uint32_t kErrorTable = 1;
constexpr std::uint32_t kMarkerTable = 5;
constexpr std::uint32_t kIhdrExtra = 195;
constexpr std::uint8_t kFourByteFill = 0xFF;
constexpr std::uint8_t kOneByteFill = 0x00;
constexpr std::int32_t kFourByteReferences[::alla::kReferenceCount] = {
    ::alla::kReferenceLeft, ::alla::kReferenceAbove, ::alla::kReferenceAboveLeft, ::alla::kReferenceAboveRight,
    ::alla::kReferenceAboveRight2};
// One-byte pages predict from eight pixels to the left in place of two to the right above.
constexpr std::int32_t kEightToTheLeft = 8;
constexpr std::int32_t kOneByteReferences[::alla::kReferenceCount] = {::alla::kReferenceLeft, ::alla::kReferenceAbove,
                                                                      ::alla::kReferenceAboveLeft,
                                                                      ::alla::kReferenceAboveRight, kEightToTheLeft};
constexpr std::uint32_t kBitsPerByte = 8;
// A literal stream that received nothing still gets one byte, so that no stream of a page is empty.
constexpr char kEmptyStreamPad = 'A';
// The literal streams: components 1 to 4 for four-byte pixels, component 2 alone for one-byte pixels.
constexpr int kFourByteLiteralStreams[] = {1, 2, 3, 4};
constexpr int kOneByteLiteralStream = 2;

// tellp answers -1 once a stream has failed, so the size sum in EndEncode relies on the
// ThrowIfStreamFailed call before it.
std::int64_t PositionOf(std::ostream& stream)
{
    return static_cast<std::int64_t>(stream.tellp());
}

}  // namespace

// The user value points at the encoder's pointer to the line being coded.
std::int32_t CopyLineCallback(std::uint8_t* destination, std::int32_t count, void* user)
{
    // The copy starts at the line's first byte on each call, so one call has to take the whole
    // line. The double pointer lets a user value fixed at construction follow m_pSourceLine from
    // line to line.
    std::memcpy(destination, *static_cast<const std::uint8_t**>(user), static_cast<std::size_t>(count));
    return count;
}

std::int32_t WriteStreamCallback(const std::uint8_t* source, std::int32_t count, void* user)
{
    static_cast<std::ostream*>(user)->write(reinterpret_cast<const char*>(source), count);
    // The full count is returned even if the write failed; the failure stays in the stream's
    // state, where ThrowIfStreamFailed finds it.
    return count;
}

Alla5ch::Alla5ch(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* const* outStream)
    : m_width(width),
      m_height(height),
      m_lineSize(GetBytesPerPixel(imageType) * width),
      m_encodedImageType(ImageType::LineCodedCmyk)
{
    // Codes unknown to ImageType have already thrown in GetBytesPerPixel, in the initialiser list.
    // This rejects the known ones that cannot be encoded: Bgra and the two line-coded types.
    if (imageType != ImageType::Cmyk && imageType != ImageType::K)
    {
        throw base::exception::NotSupportedException("The imageType you specified is not supported.");
    }
    RequireArgument(outStream, "outStream is null.");
    RequireArgument(width, "width is 0.");
    RequireArgument(height, "height is 0.");
    const bool fourBytes = IsFourBytePixelType(imageType);
    m_encodedImageType = fourBytes ? ImageType::LineCodedCmyk : ImageType::LineCodedK;
    for (int i = 0; i < kStreamCount; ++i)
    {
        RequireArgument(outStream[i], "one of content in outStream array is null.");
        m_pOutStreams[i] = outStream[i];
        // A stream may already hold data, so both size and emptiness are measured from this
        // position.
        m_startPositions[i] = PositionOf(*outStream[i]);
    }

    m_info.set_tables(kRunTable, kErrorTable, kMarkerTable);
    m_info.set_separate_streams();
    m_info.set_ihdr_extra(kIhdrExtra);
    m_info.set_tag(0, 0);
    m_pLineBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(m_lineSize);
    m_info.set_image(width, height, kBitsPerByte * GetBytesPerPixel(imageType));
    // The encoder reads its lines through component 0 only.
    void* inputUsers[::alla::kComponentCount] = {&m_pSourceLine, nullptr, nullptr, nullptr, nullptr};
    void* outputUsers[::alla::kComponentCount];
    for (int i = 0; i < kStreamCount; ++i)
    {
        outputUsers[i] = m_pOutStreams[i];
    }
    // The encoder is given the address of the member m_pSourceLine, so this object must stay where
    // it was made while the encoder is in use.
    m_info.set_callbacks(CopyLineCallback, inputUsers, WriteStreamCallback, outputUsers);
    m_info.set_fill(fourBytes ? kFourByteFill : kOneByteFill);
    m_info.set_references(fourBytes ? kFourByteReferences : kOneByteReferences);
    m_info.set_differ(0);
    m_pEncoder = ::alla::Owned<::alla::CoreEnc>::make(nullptr, m_info);
}

// Destruction does not run EndEncode, so a page abandoned early gets neither padding nor a size.
Alla5ch::~Alla5ch() = default;

// Pieces may come in any order. The buffer starts uninitialised and is not cleared between lines,
// so bytes not set again repeat the previous line's.
void Alla5ch::SetLineData(const std::uint8_t* pData, std::uint32_t sizeData, std::uint32_t offset)
{
    RequireArgument(pData, "pData is null.");
    RequireArgument(sizeData, "sizeData is 0.");
    // Added in 64 bits, because offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
    // pass. A piece may end exactly at the line's end: in a 400-byte line, offset 300 takes 100
    // bytes but not 101.
    if (std::uint64_t{offset} + sizeData > m_lineSize)
    {
        Fail<std::invalid_argument>("you specified a size that surpass stride.");
    }
    std::memcpy(m_pLineBuffer.get() + offset, pData, sizeData);
}

void Alla5ch::ThrowIfStreamFailed() const
{
    for (const std::ostream* stream : m_pOutStreams)
    {
        if (stream->fail())
        {
            Fail<std::runtime_error>("an output stream failed.");
        }
    }
}

void Alla5ch::EncodeLine()
{
    if (!m_pEncoder)
    {
        throw std::logic_error("Constructor is not called.");
    }
    // Set anew for each line, since EncodeWholeLine may have left the pointer on a caller's line.
    m_pSourceLine = m_pLineBuffer.get();
    m_pEncoder->encode_line();
    ++m_encodedLines;
    ThrowIfStreamFailed();
}

// Skips the copy into m_pLineBuffer. No size is passed, so pLine must hold a full line and stay
// valid during the call.
void Alla5ch::EncodeWholeLine(const std::uint8_t* pLine)
{
    RequireArgument(pLine, "pData is null.");
    if (!m_pEncoder)
    {
        throw std::logic_error("Constructor is not called.");
    }
    // The encoder reads the line through the input callback, which copies from here.
    m_pSourceLine = pLine;
    m_pEncoder->encode_line();
    ++m_encodedLines;
    ThrowIfStreamFailed();
}

void Alla5ch::EndEncode()
{
    if (!m_pEncoder)
    {
        throw std::logic_error("Constructor is not called.");
    }
    // Too many lines fail here as well as too few: a page of 100 lines rejects both 99 and 101.
    if (m_encodedLines != m_height)
    {
        throw std::logic_error("count of calling EncodeLine is lacking");
    }
    // The size doubles as the mark of a finished page: it is 0 until EndEncode completes, and the
    // padding keeps a finished page's size above 0.
    if (m_encodedSize != 0)
    {
        throw std::logic_error("You might call this function twice.");
    }
    // Comes before the padding, because a stream can be judged empty only when the encoder has
    // finished writing.
    m_pEncoder->terminate(::alla::kMarkerEndOfImage, false);

    auto padIfEmpty = [this](int stream)
    {
        if (PositionOf(*m_pOutStreams[stream]) == m_startPositions[stream])
        {
            m_pOutStreams[stream]->put(kEmptyStreamPad);
        }
    };
    if (m_encodedImageType == ImageType::LineCodedCmyk)
    {
        for (const int stream : kFourByteLiteralStreams)
        {
            padIfEmpty(stream);
        }
    }
    else
    {
        padIfEmpty(kOneByteLiteralStream);
    }
    ThrowIfStreamFailed();

    std::int64_t total = 0;
    for (int i = 0; i < kStreamCount; ++i)
    {
        // Pad bytes count too: a stream that went from 100 to 350 adds 250, a padded one adds 1.
        total += PositionOf(*m_pOutStreams[i]) - m_startPositions[i];
    }
    m_encodedSize = static_cast<std::uint64_t>(total);
}

std::uint64_t Alla5ch::GetEncodedSize() const
{
    // The line count is tested again because a line encoded after EndEncode would make the stored
    // size stale.
    if (m_encodedSize == 0 || m_encodedLines != m_height)
    {
        throw std::logic_error("count of calling EncodeLine is lacking");
    }
    return m_encodedSize;
}

}  // namespace base::imaging::alla

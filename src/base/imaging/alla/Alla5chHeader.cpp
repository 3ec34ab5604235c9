#include "imaging/alla/Alla5chHeader.h"

namespace base::imaging::alla
{
namespace
{

// The fixed words that the printer checks before it decodes a page.
constexpr std::uint32_t kHeaderBytesBeforeLengths = 32;
constexpr std::uint32_t kFourBytePixelLayout = 0x40010100;
constexpr std::uint32_t kOneBytePixelLayout = 0x00000108;
constexpr std::uint32_t kComponentOrder = 0x00043210;  // codes 0 to 4, one per stream
constexpr std::uint32_t kRunLimit = 17057;             // the longest run one code carries
constexpr std::uint32_t kFifthWord = 0x00FF0000;
constexpr int kReservedWords = 3;

void WriteWord(std::ostream& stream, std::uint32_t word)
{
    const char bytes[4] = {static_cast<char>(word & 0xFF), static_cast<char>((word >> 8) & 0xFF),
                           static_cast<char>((word >> 16) & 0xFF), static_cast<char>((word >> 24) & 0xFF)};
    stream.write(bytes, sizeof(bytes));
}

}  // namespace

Alla5chHeader::Alla5chHeader(bool fourBytePixel, std::uint32_t length0, std::uint32_t length1, std::uint32_t length2,
                             std::uint32_t length3)
    : m_fourBytePixel(fourBytePixel), m_lengths{length0, length1, length2, length3}
{
}

std::ostream& Alla5chHeader::Write(std::ostream& stream) const
{
    WriteWord(stream, kHeaderBytesBeforeLengths);
    WriteWord(stream, m_fourBytePixel ? kFourBytePixelLayout : kOneBytePixelLayout);
    WriteWord(stream, kComponentOrder);
    WriteWord(stream, kRunLimit);
    WriteWord(stream, kFifthWord);
    for (int i = 0; i < kReservedWords; ++i)
    {
        WriteWord(stream, 0);
    }
    for (const std::uint32_t length : m_lengths)
    {
        WriteWord(stream, length);
    }
    return stream;
}

}  // namespace base::imaging::alla

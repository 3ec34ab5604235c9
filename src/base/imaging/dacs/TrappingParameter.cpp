/*
 * Decodes a trapping record by loading its 28 bytes into a local buffer and picking bits and bytes
 * out of its six words. A short read throws before a member changes, and the getters just return
 * what ReadFrom stored.
 */
#include "imaging/dacs/TrappingParameter.h"

#include <array>
#include <cstring>

namespace base::imaging::dacs
{

namespace
{

constexpr std::uint32_t kEnabledBit = 0x1;
constexpr std::uint32_t kLargeSizeBit = 0x2;
constexpr std::uint16_t kLargeSize = 5;
constexpr std::uint16_t kSmallSize = 3;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::uint32_t kValueCMask = 0xFFF;

// Byte n of a word, counted from its top byte (bits 31-24) down.
std::uint8_t ByteFromTop(std::uint32_t word, unsigned n)
{
    constexpr unsigned kTopShift = 24;
    constexpr unsigned kByteBits = 8;
    // For the word 0x11223344, n = 0 gives 0x11 and n = 3 gives 0x44; n must not exceed 3.
    return static_cast<std::uint8_t>((word >> (kTopShift - n * kByteBits)) & kByteMask);
}

}  // namespace

std::istream& TrappingParameter::Read(std::istream& stream)
{
    DacsInput input(stream);
    ReadFrom(input);
    return stream;
}

void TrappingParameter::ReadFrom(DacsInput& input)
{
    std::array<std::uint8_t, format::kTrappingRecordSize> bytes{};
    input.ReadExactly(bytes.data(), bytes.size());
    std::memcpy(m_name, bytes.data(), format::kRecordNameSize);

    // Words are numbered from 1: word 1 starts at byte 4, right after the name, and word 6 at byte
    // 24, filling the record's end.
    const auto word = [&bytes](std::size_t n)
    { return LoadLittleEndian32(bytes.data() + format::kRecordNameSize + (n - 1) * sizeof(std::uint32_t)); };
    const std::uint32_t w1 = word(1);
    m_enabled = (w1 & kEnabledBit) != 0 ? 1 : 0;
    m_size = (w1 & kLargeSizeBit) != 0 ? kLargeSize : kSmallSize;
    for (unsigned n = 0; n < kByteValueCount; ++n)
    {
        m_valueA[n] = ByteFromTop(word(2), n);
        m_valueD[n] = ByteFromTop(word(5), n);
    }
    m_valueB = static_cast<std::uint8_t>(word(3) & kByteMask);
    m_valueC = static_cast<std::uint16_t>(word(4) & kValueCMask);
    // w6 keeps its three low bytes; its top byte is not used.
    for (unsigned n = 0; n < kEValueCount; ++n)
    {
        // With w6 = 0xAA112233, E0 to E2 become 0x11, 0x22 and 0x33.
        m_valueE[n] = ByteFromTop(word(6), n + 1);
    }
}

}  // namespace base::imaging::dacs

/*
 * Decodes one edge-enhancement record into flags, channel values and curves, which the getters
 * then serve. ReadFrom takes the whole record into a local buffer first, so a short read throws
 * before a member changes. The file's channel order is undone during decoding, so the getters
 * index by plain channel number once CheckedChannel has accepted it.
 */
#include "imaging/dacs/EEParameter.h"

#include <cstring>
#include <stdexcept>

namespace base::imaging::dacs
{

namespace
{

constexpr std::uint32_t kFlagBBit = 0x20;
constexpr std::uint32_t kFlagABit = 0x40;
constexpr std::uint32_t kFlagCBit = 0x80;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::uint32_t kValueCMask = 0xFFF;
constexpr unsigned kThirdByteShift = 16;
constexpr unsigned kSecondByteShift = 8;

constexpr std::size_t kFlagWordOffset = format::kRecordNameSize;
constexpr std::size_t kValuesOffset = kFlagWordOffset + sizeof(std::uint32_t);
constexpr std::size_t kValueWordsPerChannel = 2;
// The curves start at byte 40: 4 for the name, 4 for the flag word, and 4 channels of 8 bytes
// each.
constexpr std::size_t kCurveOffset =
    kValuesOffset + EEParameter::kChannelCount * kValueWordsPerChannel * sizeof(std::uint32_t);

// The order in which the file stores the channels.
constexpr std::uint8_t kFileChannelOrder[EEParameter::kChannelCount] = {3, 0, 1, 2};

// 40 + 256 * 4 + 4 = 1,068, so a change to one of the offsets or counts above stops the build
// here.
static_assert(kCurveOffset + EEParameter::kLevelCount * EEParameter::kChannelCount + sizeof(std::uint32_t) ==
                  format::kEdgeEnhancementRecordSize,
              "the record ends with one word that is not interpreted");

std::uint8_t Bit(std::uint32_t word, std::uint32_t bit)
{
    return (word & bit) != 0 ? 1 : 0;
}

}  // namespace

std::istream& EEParameter::Read(std::istream& stream)
{
    DacsInput input(stream);
    ReadFrom(input);
    return stream;
}

void EEParameter::ReadFrom(DacsInput& input)
{
    std::array<std::uint8_t, format::kEdgeEnhancementRecordSize> bytes{};
    input.ReadExactly(bytes.data(), bytes.size());
    // The member is one byte longer than the copy, and that byte stays zero as the terminator.
    std::memcpy(m_name, bytes.data(), format::kRecordNameSize);

    const std::uint32_t flags = LoadLittleEndian32(bytes.data() + kFlagWordOffset);
    m_flagA = Bit(flags, kFlagABit);
    m_flagB = Bit(flags, kFlagBBit);
    m_flagC = Bit(flags, kFlagCBit);

    const std::uint8_t* pValues = bytes.data() + kValuesOffset;
    // The first pair of words belongs to channel 3, the next to channel 0, and so on.
    for (const std::uint8_t channel : kFileChannelOrder)
    {
        const std::uint32_t first = LoadLittleEndian32(pValues);
        const std::uint32_t second = LoadLittleEndian32(pValues + sizeof(std::uint32_t));
        pValues += kValueWordsPerChannel * sizeof(std::uint32_t);
        // A first word of 0x00112233 gives A 0x11, B 0x22 and E 0x33; a second word of 0x00440ABC
        // gives D 0x44 and C 0xABC. The top byte of either word is dropped.
        m_valueA[channel] = static_cast<std::uint16_t>((first >> kThirdByteShift) & kByteMask);
        m_valueB[channel] = static_cast<std::uint16_t>((first >> kSecondByteShift) & kByteMask);
        m_valueE[channel] = static_cast<std::uint16_t>(first & kByteMask);
        m_valueD[channel] = static_cast<std::uint16_t>((second >> kThirdByteShift) & kByteMask);
        m_valueC[channel] = static_cast<std::uint16_t>(second & kValueCMask);
    }

    const std::uint8_t* pCurve = bytes.data() + kCurveOffset;
    for (auto& levelCurve : m_curve)
    {
        for (const std::uint8_t channel : kFileChannelOrder)
        {
            // Four bytes make one level, so byte 0 of the curves is level 0 of channel 3 and byte
            // 5 is level 1 of channel 0.
            levelCurve[channel] = *pCurve++;
        }
    }
}

std::size_t EEParameter::CheckedChannel(std::uint8_t channel)
{
    if (channel >= kChannelCount)
    {
        throw std::out_of_range("invalid channel is specified.");
    }
    return channel;
}

std::uint16_t EEParameter::GetValueA(std::uint8_t channel) const
{
    return m_valueA[CheckedChannel(channel)];
}

std::uint16_t EEParameter::GetValueB(std::uint8_t channel) const
{
    return m_valueB[CheckedChannel(channel)];
}

std::uint16_t EEParameter::GetValueC(std::uint8_t channel) const
{
    return m_valueC[CheckedChannel(channel)];
}

std::uint16_t EEParameter::GetValueD(std::uint8_t channel) const
{
    return m_valueD[CheckedChannel(channel)];
}

std::uint16_t EEParameter::GetValueE(std::uint8_t channel) const
{
    return m_valueE[CheckedChannel(channel)];
}

std::uint8_t EEParameter::GetCurve(std::uint8_t channel, std::uint8_t level) const
{
    // An 8-bit level cannot exceed 255, the last row, so only the channel needs a check.
    return m_curve[level][CheckedChannel(channel)];
}

}  // namespace base::imaging::dacs

#pragma once

#include <array>
#include <cstdint>

#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/DacsInput.h"
#include "imaging/dacs/IEEParameter.h"
#include "imaging/dacs/IParameter.h"

namespace base::imaging::dacs
{

// An edge-enhancement record: a name, a flag word, two value words per channel and a 256-level curve per
// channel. The file stores the channels in the order 3, 0, 1, 2.
class EEParameter : public IEEParameter, public IParameter
{
public:
    static constexpr std::size_t kChannelCount = 4;
    static constexpr std::size_t kLevelCount = 256;

    EEParameter() = default;

    // Reads one record at the stream's position; a record that the stream cannot hold is refused with
    // "invalid dacs file format.".
    std::istream& Read(std::istream& stream) override;

    // The same from a file being read.
    void ReadFrom(DacsInput& input);

    const char* GetName() const override { return m_name; }

    std::uint8_t GetFlagA() const override { return m_flagA; }
    std::uint8_t GetFlagB() const override { return m_flagB; }
    std::uint8_t GetFlagC() const override { return m_flagC; }
    std::uint16_t GetValueA(std::uint8_t channel) const override;
    std::uint16_t GetValueB(std::uint8_t channel) const override;
    std::uint16_t GetValueC(std::uint8_t channel) const override;
    std::uint16_t GetValueD(std::uint8_t channel) const override;
    std::uint16_t GetValueE(std::uint8_t channel) const override;
    std::uint8_t GetCurve(std::uint8_t channel, std::uint8_t level) const override;

private:
    using ChannelValues = std::array<std::uint16_t, kChannelCount>;

    static std::size_t CheckedChannel(std::uint8_t channel);

    char m_name[format::kRecordNameSize + 1] = {};
    std::uint8_t m_flagA = 0;
    std::uint8_t m_flagB = 0;
    std::uint8_t m_flagC = 0;
    ChannelValues m_valueA = {};
    ChannelValues m_valueB = {};
    ChannelValues m_valueC = {};
    ChannelValues m_valueD = {};
    ChannelValues m_valueE = {};
    std::uint8_t m_curve[kLevelCount][kChannelCount] = {};  // level-major
};

}  // namespace base::imaging::dacs

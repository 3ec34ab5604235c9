#pragma once

#include <cstdint>

namespace base::imaging
{

// An edge-enhancement record of the colour parameter file: three flags, five values per channel and a curve
// per channel. Channels are 0 to 3; another channel throws std::out_of_range "invalid channel is specified.".
// Nothing in the driver interprets the values.
class IEEParameter
{
public:
    virtual ~IEEParameter() = default;

    virtual std::uint8_t GetFlagA() const = 0;  // 0 or 1
    virtual std::uint8_t GetFlagB() const = 0;
    virtual std::uint8_t GetFlagC() const = 0;
    virtual std::uint16_t GetValueA(std::uint8_t channel) const = 0;
    virtual std::uint16_t GetValueB(std::uint8_t channel) const = 0;
    virtual std::uint16_t GetValueC(std::uint8_t channel) const = 0;  // 12 bits
    virtual std::uint16_t GetValueD(std::uint8_t channel) const = 0;
    virtual std::uint16_t GetValueE(std::uint8_t channel) const = 0;
    virtual std::uint8_t GetCurve(std::uint8_t channel, std::uint8_t level) const = 0;
};

}  // namespace base::imaging

#pragma once

#include <cstdint>

namespace base::imaging
{

// A trapping record of the colour parameter file. The values are kept as the file holds them; nothing in the
// driver interprets them.
class ITrappingParameter
{
public:
    virtual ~ITrappingParameter() = default;

    virtual std::uint16_t GetSize() const = 0;   // 5 or 3
    virtual std::uint8_t IsEnabled() const = 0;  // 0 or 1
    virtual std::uint8_t GetValueA0() const = 0;
    virtual std::uint8_t GetValueA1() const = 0;
    virtual std::uint8_t GetValueA2() const = 0;
    virtual std::uint8_t GetValueA3() const = 0;
    virtual std::uint8_t GetValueB() const = 0;
    virtual std::uint16_t GetValueC() const = 0;  // 12 bits
    virtual std::uint8_t GetValueD0() const = 0;
    virtual std::uint8_t GetValueD1() const = 0;
    virtual std::uint8_t GetValueD2() const = 0;
    virtual std::uint8_t GetValueD3() const = 0;
    virtual std::uint8_t GetValueE0() const = 0;
    virtual std::uint8_t GetValueE1() const = 0;
    virtual std::uint8_t GetValueE2() const = 0;
};

}  // namespace base::imaging

#pragma once

#include <cstddef>
#include <cstdint>

namespace base::imaging
{

// A device lookup table: three input curves, then a 17 x 17 x 17 grid over the curves' outputs.
// Grid point p of an axis stands for the curve output 16 x p (point 16 for 256).
struct DlutTable
{
    static constexpr std::size_t kCurveCount = 3;     // blue, green, red, in this order
    static constexpr std::size_t kCurveLength = 256;  // one entry per input byte
    static constexpr std::size_t kGridPoints = 17;    // points per axis
    static constexpr std::size_t kGridWords = kGridPoints * kGridPoints * kGridPoints;

    // Index of grid point (b, g, r): red runs fastest, blue slowest.
    static constexpr std::size_t GridIndex(std::size_t b, std::size_t g, std::size_t r)
    {
        return (b * kGridPoints + g) * kGridPoints + r;
    }

    // A grid word packs C in bits 31-24, M in 23-16, Y in 15-8 and K in 7-0, in the machine's byte order.
    static constexpr std::uint32_t PackCmyk(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k)
    {
        return (std::uint32_t{c} << 24) | (std::uint32_t{m} << 16) | (std::uint32_t{y} << 8) | std::uint32_t{k};
    }

    std::uint8_t curves[kCurveCount][kCurveLength];
    std::uint32_t grid[kGridWords];
};

static_assert(sizeof(DlutTable) == 20420, "the table is shared with the colour engine byte for byte");

// One device lookup table, as the colour transform asks for it by index.
class IDlutParameter
{
public:
    virtual ~IDlutParameter() = default;

    // The table, read-only, owned by this object and valid as long as it lives.
    virtual const DlutTable* GetTable() const = 0;
};

}  // namespace base::imaging

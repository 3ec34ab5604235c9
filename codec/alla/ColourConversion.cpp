#include "alla/ColourConversion.h"

#include <algorithm>

namespace alla
{
namespace
{

constexpr int kWeightShift = 12;  // weights are in units of 1/4096
constexpr int kRounding = 2047;

// The low 8 bits of a value, as the conversion keeps them.
std::uint8_t low_byte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t clamp_byte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

YCbCr to_ycbcr(int red, int green, int blue)
{
    // Arithmetic shifts divide rounding towards minus infinity.
    const int y = (1225 * red + 2404 * green + 467 * blue + kRounding) >> kWeightShift;
    const int cb = (-691 * red - 1357 * green + 2048 * blue + kRounding) >> kWeightShift;
    const int cr = (2048 * red - 1715 * green - 333 * blue + kRounding) >> kWeightShift;
    return {low_byte(y), static_cast<std::int8_t>(low_byte(cb)), static_cast<std::int8_t>(low_byte(cr))};
}

Rgb to_rgb(std::uint8_t y, std::int8_t cb, std::int8_t cr)
{
    const int red = y + ((5743 * cr + kRounding) >> kWeightShift);
    const int green = y + ((-1410 * cb - 2925 * cr + kRounding) >> kWeightShift);
    const int blue = y + ((7258 * cb + kRounding) >> kWeightShift);
    return {clamp_byte(red), clamp_byte(green), clamp_byte(blue)};
}

}  // namespace alla

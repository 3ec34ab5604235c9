#pragma once

#include <cstdint>

namespace alla
{

// RGB to YCbCr with 12-bit integer weights; Cb and Cr are signed bytes without offset.
struct YCbCr
{
    std::uint8_t y;
    std::int8_t cb;
    std::int8_t cr;
};

YCbCr to_ycbcr(int red, int green, int blue);

struct Rgb
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

Rgb to_rgb(std::uint8_t y, std::int8_t cb, std::int8_t cr);

}  // namespace alla

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour sweep for looking at a lookup table: hues across, lightness down, in BGRA, and a PNG writer for
// what the table makes of it.
namespace test::colour
{

struct Sweep
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;  // width x 4 bytes a line, no gaps
};

// Hues 0..360 degrees from left to right at full saturation; from the top, lightness falls from white through
// the pure hue to black. The rightmost columns hold a neutral grey ramp.
Sweep MakeHueLightnessSweep(std::uint32_t width, std::uint32_t height);

// An 8-bit RGB PNG, stored without compression (rows of width x 3 bytes).
void WriteRgbPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                 const std::vector<std::uint8_t>& rgb);

}  // namespace test::colour

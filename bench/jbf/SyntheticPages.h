#pragma once

#include <cstdint>
#include <vector>

namespace bench::jbf
{

// A bi-level page packed as the JBIG encoder reads it: ceil(width / 8) bytes a line, the leftmost pixel in the most
// significant bit, a set bit black.
struct BilevelPage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0;
    std::vector<std::uint8_t> bits;

    const std::uint8_t* Line(std::uint32_t y) const { return bits.data() + static_cast<std::size_t>(y) * bytesPerLine; }
};

// A text page: margins, and lines of words made of stroke glyphs about the size of 10-point type at the given
// resolution, with paragraph breaks. Deterministic for a seed.
BilevelPage MakeTextPage(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

// A picture page: smooth tones across the whole sheet, dithered by the driver's clustered-dot threshold matrix.
BilevelPage MakePicturePage(std::uint32_t width, std::uint32_t height);

}  // namespace bench::jbf

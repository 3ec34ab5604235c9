#pragma once

#include <cstdint>
#include <vector>

namespace bench::colour
{

// A 600 dpi A4 page of text as the rasteriser delivers it: BGRA, opaque white paper, black glyph strokes
// without anti-aliasing and one red heading. About 11 % of the pixels are ink.
struct TextPage
{
    static constexpr std::uint32_t kWidth = 4961;
    static constexpr std::uint32_t kHeight = 7016;
    static constexpr std::uint32_t kStride = kWidth * 4;

    TextPage();

    double InkShare() const;

    std::vector<std::uint8_t> pixels;
};

}  // namespace bench::colour

#pragma once

#include <cstdint>

#include "alla/ImageBuffer.h"

namespace alla
{

// The encoder's line buffer: reads each line through the input callback and turns its pixels into the coder's
// layout, widening 3- and 5- to 7-byte pixels and, when the record asks for it, converting RGB or BGR to YCbCr
// and sub-sampling pairs of pixels or lines into one coded pixel.
class InImageBuffer final : public ImageBuffer
{
public:
    static constexpr std::int32_t kErrorUnknownPattern = 20;
    static constexpr std::int32_t kErrorBadInput = 21;

    // Holds pixels of the record's pixel size; reads through the input user value of the component.
    InImageBuffer(const Info& info, int component, ErrorState& errors);

    // Reads and converts the line with index k in its vertical unit. At k = 0 the lines swap first. A negative k
    // completes a unit without input: the line still in the input area counts as the unit's second line.
    void read_line(std::int32_t k);

    // Where the input callback writes: the current line, or a separate area when the pixels are sub-sampled.
    std::uint8_t* input_area() const { return m_separateInput ? extra_area() : current_line(); }

private:
    void convert_to_ycbcr(std::uint8_t* pixels, std::uint32_t count) const;
    void widen_in_place();
    void subsample(std::uint32_t pattern, bool secondLine);

    bool m_separateInput;
    std::uint32_t m_pattern;
    std::uint32_t m_inputPixelBytes;
    std::uint32_t m_inputLineBytes;
};

}  // namespace alla

#pragma once

#include <cstdint>

#include "alla/ImageBuffer.h"

namespace alla
{

// The decoder's line buffer: the current and previous decoded line (pixels of the component count, as the
// encoder coded them) and the output line, which undoes sub-sampling and colour conversion.
class OutImageBuffer final : public ImageBuffer
{
public:
    static constexpr std::int32_t kErrorUnknownPattern = 10;
    static constexpr std::int32_t kErrorBadOutput = 11;

    OutImageBuffer(const Info& info, ErrorState& errors);

    // Builds the output line from the current line and hands it to the output callback. firstOfUnit: the line
    // is the first of a vertical unit of two (flag 1); otherwise it ends its unit and the lines swap after it.
    // False when the pattern is unknown or the callback did not take the line.
    bool write_line(bool firstOfUnit);

private:
    void expand(bool firstOfUnit);
    void convert_to_rgb();

    bool m_separateOutput;
    std::uint32_t m_pattern;
};

}  // namespace alla

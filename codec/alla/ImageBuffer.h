#pragma once

#include <cstdint>

#include "alla/Buffer.h"

namespace alla
{

// Two lines of pixels, the current and the previous one, each with 32 pixels of margin before it and 3 after it,
// so that every reference can be read without a bounds check. Margins hold the fill pixel.
class ImageBuffer : public Buffer
{
public:
    std::uint8_t* current_line() const { return m_current; }
    std::uint8_t* previous_line() const { return m_previous; }
    const std::uint8_t* fill_pixel() const { return m_fill; }
    std::uint32_t pixel_size() const { return m_pixelSize; }

    // Current and previous line exchange places.
    void swap_lines();
    // Every pixel position of both lines, margins included, becomes the fill pixel.
    void fill_lines();
    // The position just after the current line's last pixel becomes the fill pixel.
    void restore_line_end();

    // The sample pattern: chroma arrangement x 256 + horizontal sub-sampling x 16 + vertical unit.
    static std::uint32_t sample_pattern(const Info& info);

protected:
    // pixelSize: the bytes in which this buffer holds a pixel. extraBytes: room after the two lines.
    ImageBuffer(const Info& info, std::uint32_t pixelSize, std::uint64_t extraBytes, void* user, ErrorState& errors);

    std::uint8_t* extra_area() const { return m_storage.data() + m_twoLineSize; }

    std::uint32_t m_pixelSize;
    std::uint64_t m_lineBytes;    // pixel size x samples per line
    std::uint64_t m_twoLineSize;  // (line bytes + margins) x 2
    std::uint8_t* m_current = nullptr;
    std::uint8_t* m_previous = nullptr;
    std::uint8_t m_fill[8] = {};
};

// Where the tag byte and the samples of a pixel lie, by the record.
struct PixelLayout
{
    int tagIndex;     // byte of the tag, or -1
    int sampleStart;  // byte of the first sample
    static PixelLayout of(const Info& info, std::uint32_t components);
};

}  // namespace alla

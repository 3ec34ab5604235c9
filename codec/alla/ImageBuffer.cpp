/*
 * Lays out two pixel lines with margins in one storage block and keeps a pointer to the first
 * pixel of the current and of the previous line. The constructor builds the fill pixel from the
 * record and sets the pointers only when the storage is ready. fill_lines() then presets both
 * lines, and swap_lines() turns the current line into the previous one without moving pixels.
 */
#include "alla/ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace alla
{
namespace
{

constexpr std::uint32_t kLeftMarginPixels = 32;
constexpr std::uint32_t kMarginPixels = 35;
constexpr std::uint32_t kPatternArrangement = 256;
constexpr std::uint32_t kPatternHorizontal = 16;

}  // namespace

PixelLayout PixelLayout::of(const Info& info, std::uint32_t components)
{
    if (info.ihdr.tag_mode == 0)
    {
        return {-1, 0};
    }
    // With 4 components the tag is byte 0 and samples start at 1, or the tag is byte 3 and samples
    // start at 0.
    return info.ihdr.tag_position == 1 ? PixelLayout{0, 1} : PixelLayout{static_cast<int>(components) - 1, 0};
}

std::uint32_t ImageBuffer::sample_pattern(const Info& info)
{
    return info.bprm.chroma_arrangement * kPatternArrangement + info.bprm.horizontal_subsampling * kPatternHorizontal +
           info.bprm.vertical_unit;
}

ImageBuffer::ImageBuffer(const Info& info, std::uint32_t pixelSize, std::uint64_t extraBytes, void* user,
                         ErrorState& errors)
    : Buffer(info,
             (std::uint64_t{pixelSize} * info.samples_per_line + std::uint64_t{kMarginPixels} * pixelSize) * 2 +
                 extraBytes,
             user, errors),
      m_pixelSize(pixelSize),
      m_lineBytes(std::uint64_t{pixelSize} * info.samples_per_line),
      m_twoLineSize((m_lineBytes + std::uint64_t{kMarginPixels} * pixelSize) * 2)
{
    const PixelLayout layout = PixelLayout::of(info, info.components);
    for (std::uint32_t byte = 0; byte < pixelSize && byte < sizeof(m_fill); ++byte)
    {
        if (byte >= info.components)
        {
            m_fill[byte] = 0;  // padding of a widened pixel
        }
        else
        {
            m_fill[byte] = static_cast<int>(byte) == layout.tagIndex ? info.aprm.tag_fill : info.aprm.sample_fill;
        }
    }
    if (ready())
    {
        // With 4-byte pixels and 100 samples, one line takes (100 + 35) x 4 = 540 bytes, so the
        // current line starts at 128 and the previous one at 668.
        m_current = m_storage.data() + std::uint64_t{kLeftMarginPixels} * pixelSize;
        m_previous = m_current + m_twoLineSize / 2;
    }
}

void ImageBuffer::swap_lines()
{
    std::swap(m_current, m_previous);
}

void ImageBuffer::fill_lines()
{
    std::uint8_t* bytes = m_storage.data();
    if (bytes == nullptr)
    {
        return;
    }
    if (m_pixelSize == 1)
    {
        std::memset(bytes, m_fill[0], static_cast<std::size_t>(m_twoLineSize));
        return;
    }
    for (std::uint64_t offset = 0; offset + m_pixelSize <= m_twoLineSize; offset += m_pixelSize)
    {
        std::memcpy(bytes + offset, m_fill, m_pixelSize);
    }
}

void ImageBuffer::restore_line_end()
{
    // InImageBuffer::read_line() can overwrite this margin pixel with a copy of the line's last
    // pixel.
    std::memcpy(m_current + m_lineBytes, m_fill, m_pixelSize);
}

}  // namespace alla

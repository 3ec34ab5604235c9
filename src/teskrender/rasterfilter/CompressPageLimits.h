// What the compression stages accept of a page, in one place. The printer stream states a page's line size and
// data size, and the codecs count bytes, in unsigned 32 bits; a page that would not fit is refused when it starts,
// before a file or a buffer is made for it, rather than wrapping round into a wrong but plausible size.
#pragma once

#include <cstdint>
#include <limits>
#include <source_location>

namespace teskrender::rasterfilter
{

// The codecs take a line's byte count as a signed 32-bit number.
constexpr std::uint64_t kMaxLineBytes = std::numeric_limits<std::int32_t>::max();
// Raw and coded pages alike are counted in unsigned 32 bits on the stream.
constexpr std::uint64_t kMaxPageBytes = std::numeric_limits<std::uint32_t>::max();

// The smallest multiple of alignment not below width (alignment for a width of 0), without wrapping.
constexpr std::uint64_t AlignUp(std::uint64_t width, std::uint16_t alignment)
{
    return width == 0 ? alignment : (width + alignment - 1) / alignment * alignment;
}

// Refuses, with a located std::invalid_argument, a page of no pixels ("The page is empty: its width or height is
// 0.") and one whose encoded lines (encodeWidth pixels of bytesPerPixel bytes) or whole page do not fit the
// stream's sizes ("The page is too large for the 32-bit sizes of the printer stream.").
void CheckPageGeometry(std::uint32_t width, std::uint32_t height, std::uint64_t encodeWidth,
                       std::uint32_t bytesPerPixel, std::source_location where = std::source_location::current());

// Refuses, with a located std::runtime_error, a coded page (with its header) beyond the stream's 32-bit data size.
void CheckCodedPageSize(std::uint64_t bytes, std::source_location where = std::source_location::current());

}  // namespace teskrender::rasterfilter

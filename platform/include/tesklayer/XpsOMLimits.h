// The limits of the layer's object model beyond what the platform states, for the host, which holds the parts it
// hands to filters to the same limits. Filters never include this header.
#pragma once

#include <cstddef>

namespace tesklayer
{

// The most bytes of each kind of part that the object model reads and holds whole (the factory's Create...
// methods); a longer stream is refused as it is read, markup with XPS_E_INVALID_MARKUP, the others with
// HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE). Embedded fonts are subsets or single fonts, the largest families a
// few tens of megabytes; a picture's bytes are fewer than its pixels, which the rasterization service holds to a
// limit of its own; a colour profile takes kilobytes.
constexpr std::size_t kMaxMarkupBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxFontBytes = std::size_t{128} << 20;
constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxColorProfileBytes = std::size_t{64} << 20;

}  // namespace tesklayer

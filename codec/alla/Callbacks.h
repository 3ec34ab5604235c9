#pragma once

#include <cstdint>

namespace alla
{

// The coder reads and writes only through these. Each returns the number of bytes it delivered or took; any count
// other than the one asked for is a failure (the decoder's input alone may deliver less at the end of a stream).
using InputCallback = std::int32_t (*)(std::uint8_t* destination, std::int32_t count, void* user);
using OutputCallback = std::int32_t (*)(const std::uint8_t* source, std::int32_t count, void* user);

// Components 0 to 4: with separate streams each has a code stream of its own; component 0 also carries the
// image lines in and out.
inline constexpr int kComponentCount = 5;

}  // namespace alla

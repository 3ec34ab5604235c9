// The header of an alla_decoder input, shared with the seed maker so that seeds are coded with the parameters
// that the entry will decode them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "alla/Info.h"

namespace fuzz
{

// Header bytes, in order: width - 1 (mod 64), height - 1 (mod 16), flags (bit 0 separate streams, bits 1-2 the
// pixel size 32/8/24/16 bits, bits 3-4 the reference set), tables (bit 0 run table 2, bits 1-2 error table - 1,
// bit 3 marker table 6), the fill byte, the bytes per read (0 for all that is asked).
inline constexpr std::size_t kAllaDecoderHeaderBytes = 6;

struct AllaDecoderParameters
{
    alla::Info info;
    std::uint32_t height = 0;
    std::size_t readLimit = 0;
};

AllaDecoderParameters TakeAllaDecoderParameters(FuzzInput& input);

// Decodes every line of the streams and the end of the image, reading at most readLimit bytes a call (0 for all
// that is asked); the lines go to image. False at the first failure. Aborts when the decoder breaks a promise of
// its interface (a line of another length, a line past the height, a failure it does not record).
bool DecodeImage(alla::Info info, const CodeStreams& streams, std::size_t readLimit, std::vector<std::uint8_t>& image);

}  // namespace fuzz

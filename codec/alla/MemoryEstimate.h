#pragma once

#include <cstddef>
#include <cstdint>

namespace alla
{

// Bytes that a coder for lines of this width takes from its allocator: its own objects and its buffers, each
// rounded up to a multiple of alignment. coderObject: count the CoreEnc or CoreDec object itself too. outputLine:
// count a separate input area (encoder) or output line (decoder). Parameters that fail the record's checks give 0.
std::size_t estimate_encoder_memory(std::uint32_t width, std::uint32_t imageBit, std::uint32_t tagMode,
                                    bool coderObject, bool outputLine, bool separateStreams, std::size_t alignment);
std::size_t estimate_decoder_memory(std::uint32_t width, std::uint32_t imageBit, std::uint32_t tagMode,
                                    bool coderObject, bool outputLine, bool separateStreams, std::size_t alignment);

}  // namespace alla

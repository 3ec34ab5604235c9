/*
 * Works out how many bytes an encoder or decoder will request, without building one. Both
 * estimates fill a scratch Info record from the line's parameters, let it derive its sizes, and
 * add up rounded object and buffer sizes from it. The parts common to both sides are summed in one
 * helper, and each side then adds its own classes. The sums must follow what the coders really
 * allocate, so a new member object or buffer there needs a matching term here.
 */
#include "alla/MemoryEstimate.h"

#include "alla/CoreDec.h"
#include "alla/CoreEnc.h"
#include "alla/Distributor.h"
#include "alla/HuffmanDec.h"
#include "alla/HuffmanEnc.h"
#include "alla/InCodeBuffer.h"
#include "alla/InImageBuffer.h"
#include "alla/Lrle.h"
#include "alla/LrleDec.h"
#include "alla/OutCodeBuffer.h"
#include "alla/OutImageBuffer.h"
#include "alla/Predictor.h"

namespace alla
{
namespace
{

constexpr std::uint32_t kChunkLeadBytes = 4;

// An alignment of 0 counts as 1, which avoids a division by zero and leaves the size as it is.
// With alignment 4, 10 bytes become (10 + 3) / 4 * 4 = 12.
std::size_t round_up(std::uint64_t bytes, std::size_t alignment)
{
    const std::uint64_t unit = alignment == 0 ? 1 : alignment;
    return static_cast<std::size_t>((bytes + unit - 1) / unit * unit);
}

// The record a coder for such lines would work with, or false when its parameters fail the checks.
bool scratch_record(std::uint32_t width, std::uint32_t imageBit, std::uint32_t tagMode, bool widened, Info& info)
{
    // A height of 1 is enough, because the sums below use sizes per line and per chunk.
    info.set_image(width, 1, imageBit);
    if (tagMode != 0)
    {
        info.set_tag(tagMode, 0);
    }
    info.components = info.derive_components();
    info.pixel_size = info.components;
    if (info.normalize_alla_info() != 0)
    {
        return false;
    }
    if (widened)
    {
        // The encoder compares whole pixels as unsigned integers, so 3 components take 4 bytes and
        // 5 or more take 8; 1, 2 and 4 stay as they are. The record is normalized again so that
        // its line sizes follow the new pixel size.
        info.pixel_size = info.components == 3 ? 4 : (info.components >= 5 ? 8 : info.components);
        info.normalize_alla_info();
    }
    return true;
}

// What both coders take besides their own objects: the record copy, the two lines and the code chunks.
std::size_t shared_bytes(const Info& info, bool outputLine, int streams, std::size_t alignment)
{
    // Two coded lines, current and previous, each with its margin. The optional extra line has
    // room for one pixel more than the input line.
    const std::uint64_t lines = (std::uint64_t{info.bytes_per_line} + info.margin_bytes) * 2 +
                                (outputLine ? std::uint64_t{info.input_line_bytes} + info.input_pixel_bytes : 0);
    return round_up(sizeof(Info), alignment) + round_up(lines, alignment) +
           static_cast<std::size_t>(streams) *
               round_up(std::uint64_t{info.code_chunk_bytes} + kChunkLeadBytes, alignment);
}

}  // namespace

// Passes widened as true, so lines are counted at the encoder's pixel size. Separate streams
// multiply both the chunk and the OutCodeBuffer object by kComponentCount.
std::size_t estimate_encoder_memory(std::uint32_t width, std::uint32_t imageBit, std::uint32_t tagMode,
                                    bool coderObject, bool outputLine, bool separateStreams, std::size_t alignment)
{
    Info info;
    if (!scratch_record(width, imageBit, tagMode, true, info))
    {
        return 0;
    }
    const int streams = separateStreams ? kComponentCount : 1;
    return shared_bytes(info, outputLine, streams, alignment) + round_up(sizeof(Lrle), alignment) +
           round_up(sizeof(InImageBuffer), alignment) + kReferenceCount * round_up(sizeof(Predictor), alignment) +
           round_up(sizeof(HuffmanEnc), alignment) + streams * round_up(sizeof(OutCodeBuffer), alignment) +
           (coderObject ? round_up(sizeof(CoreEnc), alignment) : 0);
}

// Passes widened as false: decoded lines keep one byte per component, so the estimate can be lower
// than the encoder's for the same image.
std::size_t estimate_decoder_memory(std::uint32_t width, std::uint32_t imageBit, std::uint32_t tagMode,
                                    bool coderObject, bool outputLine, bool separateStreams, std::size_t alignment)
{
    Info info;
    if (!scratch_record(width, imageBit, tagMode, false, info))
    {
        return 0;
    }
    const int streams = separateStreams ? kComponentCount : 1;
    return shared_bytes(info, outputLine, streams, alignment) + round_up(sizeof(LrleDec), alignment) +
           round_up(sizeof(OutImageBuffer), alignment) + kReferenceCount * round_up(sizeof(Distributor), alignment) +
           round_up(sizeof(HuffmanDec), alignment) + streams * round_up(sizeof(InCodeBuffer), alignment) +
           (coderObject ? round_up(sizeof(CoreDec), alignment) : 0);
}

}  // namespace alla

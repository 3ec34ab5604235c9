#pragma once

// The re-coder's back end over the line codec: handles that wrap one alla::CoreDec or alla::CoreEnc and turn the
// re-coder's callbacks and line-at-a-time calls into the codec's. Both configure the codec as the five-plane page
// encoder does (tables 1, 1, 5; references 1, 129, 128, 130, 131; literals against the left pixel; the page
// encoder's fill byte, 0xFF for four-byte pixels and 0 for one-byte pixels), so that the re-coder reads the
// page encoder's streams and writes streams that the printer decodes with the same fixed parameters.

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/CoreDec.h"
#include "alla/CoreEnc.h"
#include "alla/ErrorRecord.h"
#include "alla/Info.h"
#include "jako/Jako.h"
#include "jako/JakoAllocator.h"

namespace jako
{

struct JakoDecoderHandle;

// What the decoder's input callback needs to reach the re-coder's read callback for one stream.
struct JakoStreamRecord
{
    JakoDecoderHandle* handle = nullptr;
    std::int32_t index = 0;
    void* user = nullptr;
};

struct JakoDecoderHandle
{
    alla::Info parameters;
    alla::Owned<alla::CoreDec> coder;  // none until the first band begins
    alla::AllocatorRecord allocator;   // the caller's functions, for everything the codec makes
    alla::ErrorRecord errors;
    JakoReadCallback read = nullptr;
    JakoStreamRecord streams[kJakoStreams];
    std::uint8_t* lineDestination = nullptr;          // where the next decoded line goes
    std::uint32_t deliveredBytes[kJakoStreams] = {};  // per stream in this band
    JakoAllocator callerAllocator;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bandLines = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t remainingLines = 0;  // lines of the image not yet given to a band
    bool separateStreams = false;
};

struct JakoEncoderHandle
{
    alla::Info parameters;
    alla::Owned<alla::CoreEnc> coder;  // none until the first band starts
    alla::AllocatorRecord allocator;
    alla::ErrorRecord errors;
    const std::uint8_t* lineSource = nullptr;  // the line being encoded
    std::uint32_t lineBytes = 0;
    JakoAllocator callerAllocator;
    bool separateStreams = false;
};

// The fill byte of the page encoder for pixels of this many bits.
std::uint8_t PageFillByte(std::uint32_t bitsPerPixel);

}  // namespace jako

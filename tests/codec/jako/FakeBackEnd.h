// A stand-in for the line codec behind the re-coder: each line is coded as runs of equal pixels (a count byte,
// then the pixel), all in stream 0, so that flattening shows in the size. It records what the re-coder asks of it
// and can be told to fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jako/JakoBackEnd.h"

namespace jako::test
{

struct FakeLog
{
    // What the re-coder did.
    std::vector<std::int32_t> startedLines;  // the `lines` of every start_encoder, in call order
    std::vector<std::int32_t> bandLines;     // band_lines of every begin_band
    int encodedLines[kJakoEncoders] = {};
    int encoderFirstLines[kJakoEncoders] = {};
    int decodedLines = 0;
    int decoderFirstLines = 0;
    int beginBands = 0;
    int endBands = 0;

    // What to do: fail the decoding of this line (counted over the whole test), or that encoder's lines.
    int failDecodeAtLine = -1;
    int failEncoder = -1;
};

// The table; log may be null. Mode 1 leaves the per-stream byte counts to the re-coder.
JakoBackEnd FakeBackEnd(std::int32_t mode);
void SetFakeLog(FakeLog* log);

// Codes whole lines as FakeBackEnd's encoder does, and back.
std::string FakeEncode(const std::vector<std::uint8_t>& pixels, int width, int height, int bytesPerPixel);
std::vector<std::uint8_t> FakeDecode(const std::string& code, int width, int height, int bytesPerPixel);

}  // namespace jako::test

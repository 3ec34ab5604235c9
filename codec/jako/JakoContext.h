#pragma once

// The re-coder's context: one per page being re-coded. Internal to the library; callers see it only through the
// functions of Jako.h.

#include <cstdint>

#include "jako/Jako.h"
#include "jako/JakoAllocator.h"
#include "jako/JakoAlteration.h"
#include "jako/JakoBackEnd.h"

namespace jako
{

// What Jako_proc_band runs (see BandDriver.cpp).
enum class JakoState : std::int32_t
{
    Measuring = 0,    // the measuring pass: four encoders, one per level, until a level is chosen
    SingleLevel = 1,  // passes with encoder 0 at the threshold in force
    Refit = 2,        // single-level passes with the refit form of the alteration
    AfterRefit = 3,   // a refit pass ended where the previous pass began: single-level passes again
};

struct JakoContext
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 0;
    std::int32_t actualSize = 0;  // bytes of the coded page as the caller gave them
    std::int32_t budget = 0;
    // Input bytes that the measuring pass must have consumed before it chooses a level, and the largest step at
    // which the choice may still be put off.
    std::int32_t decisionStep = 0;
    std::int32_t decisionLimit = 0;
    double ratio = 0.0;          // the second ratio of Jako_set_ratio
    double ratioQuotient = 1.0;  // the larger ratio over the second
    std::int32_t mode = 0;
    JakoAllocator allocator;
    JakoBackEnd backEnd;
    std::uint8_t* lineMemory = nullptr;  // nine lines of `stride` bytes, zero margins
    std::uint32_t stride = 0;
    std::uint8_t* window[kJakoWindowLines] = {};         // the line above the triple, then the triple
    std::uint8_t* encoderLastLines[kJakoEncoders] = {};  // each encoder's reference line
    std::uint8_t* spareLine = nullptr;                   // the unaltered last line of the triple
    void* encoders[kJakoEncoders] = {};
    void* decoder = nullptr;
    JakoAlteration* alteration = nullptr;
    std::int32_t level = kJakoNoLevel;
    std::int32_t passStartLine = 0;  // lines done when the current non-refit pass began
    std::int32_t consumedTotal = 0;  // input bytes the decoder consumed in earlier passes
    std::int32_t inputReadahead[kJakoStreams] = {};
    std::int32_t interpolatedThreshold = 0;
    JakoState state = JakoState::Measuring;
    std::int32_t status = kJakoOk;
    std::int32_t levelSizes[kJakoLevels] = {};
    std::int32_t linesDone = 0;  // first line of the current triple
    std::int32_t linesRead = 0;  // lines read in this pass, with those repeated below the page
    std::int32_t threshold = 0;
    std::int32_t encodedBytes[kJakoEncoders][kJakoStreams] = {};  // added up at the end of each pass
    std::int32_t inputBytes[kJakoStreams] = {};                   // consumed by the decoder, summed over passes
};

// Shared by the parts of the library.
void ResetForNewPass(JakoContext& context, std::int32_t skipMatching);
// What an encoder wrote and what the decoder consumed or read ahead, in either mode.
std::uint32_t EncoderStreamBytes(const JakoContext& context, int encoder, int stream);
std::uint32_t DecoderStreamBytes(const JakoContext& context, int stream);
std::uint32_t DecoderStreamReadahead(const JakoContext& context, int stream);
// An encoder's bytes: those of earlier passes (or bands) and those of the pass running.
std::int64_t EncoderTotal(const JakoContext& context, int encoder);

}  // namespace jako

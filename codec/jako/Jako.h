#pragma once

// The size-budget re-coder: it takes a page that the line codec has coded and that came out larger than its byte
// budget, decodes it line by line, alters pixels in 3x3 blocks so that the codec finds more runs and matches, and
// codes it again. A pass reads the page through a read callback and writes it through a write callback; the caller
// runs passes, sets thresholds and runs passes again until one meets the budget.
//
// Every function here works on a context made by Jako_construct or Jako_construct_with_allocator and throws
// nothing: failures are negative status codes, also kept in the context.

#include <cstdint>

#include "jako/JakoAllocator.h"

namespace jako
{

struct JakoContext;

// Status codes of a pass and of the threshold calls.
constexpr std::int32_t kJakoOk = 0;                // the page met the budget, or no budget test was made
constexpr std::int32_t kJakoDecoderFailed = -1;    // checking, beginning, decoding or ending the input failed
constexpr std::int32_t kJakoEncoderFailed = -2;    // preparing, starting or feeding an encoder failed
constexpr std::int32_t kJakoOverBudget = -4;       // not a failure: change the threshold and run another pass
constexpr std::int32_t kJakoNoThresholdLeft = -5;  // Jako_refit found no threshold at or below 256

// Modes: one code stream per coder, or the line codec's five separate streams.
constexpr std::int32_t kJakoModeSingleStream = 1;
constexpr std::int32_t kJakoModeSeparateStreams = 2;

constexpr int kJakoStreams = 5;   // code streams of a coder
constexpr int kJakoEncoders = 4;  // one per level during the measuring pass
constexpr int kJakoLevels = 4;
constexpr std::int32_t kJakoNoLevel = -1;

// The threshold of each level, a distance between pixel values; and the threshold of a fallback pass.
constexpr std::int32_t kJakoLevelThresholds[kJakoLevels] = {32, 58, 106, 182};
constexpr std::int32_t kJakoFallbackThreshold = 255;

// Writes up to byteCount bytes into the buffer that *destination points to; returns the bytes delivered.
using JakoReadCallback = std::int32_t (*)(std::uint8_t** destination, std::int32_t byteCount, void* user);
// Takes byteCount bytes; returns the bytes taken.
using JakoWriteCallback = std::int32_t (*)(const std::uint8_t* data, std::int32_t byteCount, void* user);

// The user values of a pass: the decoder reads stream k with inputs[k]; encoder e writes stream k with
// outputs[e][k]. In single-stream mode only element 0 of each is used.
using JakoInputUsers = void* const[kJakoStreams];
using JakoOutputUsers = void* const[kJakoEncoders][kJakoStreams];

// A context for one page of width x height pixels of bytesPerPixel bytes, whose coded form is actualSize bytes.
// Null when memory runs out, a coder cannot be made or the mode is neither 1 nor 2. The allocator functions may be
// null (the process heap).
JakoContext* Jako_construct_with_allocator(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                                           std::uint32_t actualSize, std::int32_t mode, JakoAllocateFunction allocate,
                                           void* allocateUser, JakoReleaseFunction release, void* releaseUser);
JakoContext* Jako_construct(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                            std::uint32_t actualSize, std::int32_t mode);
// Accepts null and a partly built context. Returns 0.
std::int32_t Jako_destruct(JakoContext* context);

// The budget is width x height x bytes per pixel / max(first, second); the second ratio is the target of Jako_refit.
void Jako_set_ratio(JakoContext* context, double firstRatio, double secondRatio);
// Lines that one Jako_proc_band call decodes (60 by default); the page height makes one call cover the page.
void Jako_set_band_lines(JakoContext* context, std::int32_t lineCount);
// Blocks that begin within the first byteCount bytes of a line are never altered.
void Jako_set_left_margin(JakoContext* context, std::int32_t byteCount);
// Byte 0 of every four-byte pixel is left as it is.
void Jako_keep_first_channel(JakoContext* context);

// One pass over the page (or band). Before each, the caller puts the input streams at the start of the coded page
// and the output streams where the new page is to go.
std::int32_t Jako_proc_band(JakoContext* context, JakoReadCallback read, JakoInputUsers inputs, JakoWriteCallback write,
                            JakoOutputUsers outputs, void* user);

// The level that the measuring pass chose, or kJakoNoLevel.
std::int32_t Jako_get_level(const JakoContext* context);
// Passes from now on code with one encoder at this threshold.
std::int32_t Jako_threshold(JakoContext* context, std::int32_t threshold);
// Passes from now on code at the fallback threshold; skipMatching 0 also alters blocks that match their neighbours.
std::int32_t Jako_threshold_fallback(JakoContext* context, std::int32_t skipMatching);
// Raises the threshold by the rate control, from what the last pass achieved.
std::int32_t Jako_refit(JakoContext* context);

// Memory that a context and its coders take for a page of this width; 0 for a mode other than 1 and 2.
std::uint64_t Jako_estimate_size(std::uint32_t width, std::uint32_t bytesPerPixel, std::int32_t mode);

// Accessors. The per-stream ones give 0 for a stream outside 0..4, and Jako_get_level_size 0 for a level outside
// 0..3.
std::int32_t Jako_get_lines_done(const JakoContext* context);
std::int32_t Jako_get_interpolated_threshold(const JakoContext* context);
std::int32_t Jako_get_status(const JakoContext* context);
std::int32_t Jako_get_budget(const JakoContext* context);
std::int32_t Jako_get_actual_size(const JakoContext* context);
std::int32_t Jako_get_threshold(const JakoContext* context);
std::int32_t Jako_get_level_size(const JakoContext* context, std::int32_t level);
// 1 when the last pass left every block that it may alter of one colour, so that a fallback pass over its output
// would code the same bytes again; else 0.
std::int32_t Jako_get_page_flat(const JakoContext* context);
// Input bytes of a stream that the decoder consumed, summed over the passes.
std::int32_t Jako_get_input_consumed(const JakoContext* context, std::int32_t stream);
std::int32_t Jako_get_input_consumed0(const JakoContext* context);
std::int32_t Jako_get_input_consumed1(const JakoContext* context);
// Input bytes of a stream that the decoder read and did not use in the last pass.
std::int32_t Jako_get_input_readahead(const JakoContext* context, std::int32_t stream);
std::int32_t Jako_get_input_readahead0(const JakoContext* context);
std::int32_t Jako_get_input_readahead1(const JakoContext* context);
// Bytes that the chosen level's encoder wrote to a stream; 0 while no level is chosen.
std::int32_t Jako_get_level_stream_size(const JakoContext* context, std::int32_t stream);
std::int32_t Jako_get_level_stream_size0(const JakoContext* context);
std::int32_t Jako_get_level_stream_size1(const JakoContext* context);

}  // namespace jako

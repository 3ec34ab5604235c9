// Construction and destruction of a context, its settings, its accessors and the memory estimate.

#include "jako/JakoContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "jako/Jako.h"

namespace jako
{
namespace
{

// With 100000 coded bytes one step is 5000, so the four steps allowed below keep decisionLimit at
// 20000 or less, a fifth of the coded page.
constexpr double kDecisionStepShare = 0.05;  // of the actual size, per step of the level decision
constexpr std::int32_t kMaxDecisionSteps = 4;
constexpr double kDefaultRatio = 5.7;
constexpr std::uint32_t kDefaultBandLines = 60;
constexpr std::int32_t kCreationThreshold = kJakoLevelThresholds[0];
// The window lines, one reference line per encoder and the spare line. CreateLineMemory hands out
// exactly this many and Jako_estimate_size counts them, so a further line buffer must be added
// here too.
constexpr int kLineBuffers = kJakoWindowLines + kJakoEncoders + 1;
// Taken from the 64 extra pixels in the stride, so 32 bytes remain after the line at one byte per
// pixel and 224 at four.
constexpr int kLeftMarginBytes = 32;
constexpr int kBitsPerByte = 8;
constexpr std::uint32_t kAlignment = 4;
// Keeps the nine line buffers' size within 32 bits.
constexpr std::uint32_t kMaxWidth = 1u << 24;
// The context holds the height as a signed 32-bit number, so a larger one could not be stored. The
// same bound caps the coded size.
constexpr std::uint32_t kMaxHeight = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

// Converting a double outside the target range to an integer is undefined in C++, so the range is
// tested before the cast. NaN fails both comparisons and would reach the cast, hence its own test.
// In range, the fraction is cut towards zero: 84210.5 gives 84210 and -0.2 gives 0.
std::int32_t SaturateToInt32(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Integer division drops the remainder, so adding alignment - 1 first lifts any partial unit to a
// whole one: 34 to a multiple of 4 is 37 / 4 * 4 = 36, while 36 stays 36. The alignment must not
// be zero.
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

std::uint32_t BitsPerPixel(const JakoContext& context)
{
    return static_cast<std::uint32_t>(context.bytesPerPixel) * kBitsPerByte;
}

// Stores each handle in the context as soon as it is made. On failure it returns at once and frees
// nothing: the handles not reached are still null, and the caller passes the half-built context to
// Jako_destruct.
bool CreateCoders(JakoContext& c)
{
    const JakoAllocator& a = c.allocator;
    constexpr std::int32_t kFifthReference = 1;
    for (void*& encoder : c.encoders)
    {
        encoder = c.backEnd.create_encoder(static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height),
                                           BitsPerPixel(c), kFifthReference, 0, 0, a.allocate, a.allocateUser,
                                           a.release, a.releaseUser);
        if (encoder == nullptr)
        {
            return false;
        }
    }
    c.decoder = c.backEnd.create_decoder(0, a.allocate, a.allocateUser, a.release, a.releaseUser);
    if (c.decoder == nullptr)
    {
        return false;
    }
    // The measuring pass leaves blocks alone that the codec already codes for nothing.
    constexpr std::int32_t kSkipMatching = 1;
    constexpr bool kRecoderCoefficient = true;
    constexpr bool kNoOwnLines = false;
    c.alteration =
        JakoAlteration::Create(c.width, c.height, c.bytesPerPixel, kCreationThreshold,
                               JakoDistanceMeasure::LargestRange, kSkipMatching, kRecoderCoefficient, kNoOwnLines, a);
    return c.alteration != nullptr;
}

// Cuts one allocation into equal strides, each pointer standing 32 bytes into its own. For 300
// four-byte pixels the stride is 1456: window[0] is at offset 32, window[1] at 1488 and spareLine
// at 8 x 1456 + 32 = 11680, which leaves 1200 bytes of line and 224 of margin up to the end at
// 13104. Only lineMemory may be released; the other pointers lie inside it.
bool CreateLineMemory(JakoContext& c)
{
    const std::size_t bytes = static_cast<std::size_t>(c.stride) * kLineBuffers;
    c.lineMemory = static_cast<std::uint8_t*>(c.allocator.Allocate(bytes));
    if (c.lineMemory == nullptr)
    {
        return false;
    }
    // The alteration expects zero margins on both sides of a line, and the first triple needs a
    // defined line above it.
    std::memset(c.lineMemory, 0, bytes);
    std::uint8_t* line = c.lineMemory + kLeftMarginBytes;
    for (std::uint8_t*& windowLine : c.window)
    {
        windowLine = line;
        line += c.stride;
    }
    for (std::uint8_t*& lastLine : c.encoderLastLines)
    {
        lastLine = line;
        line += c.stride;
    }
    c.spareLine = line;
    return true;
}

// Guards the accessors, whose stream number comes from the caller and indexes fixed arrays.
bool ValidStream(std::int32_t stream)
{
    return stream >= 0 && stream < kJakoStreams;
}

}  // namespace

// Checks its arguments before it allocates, then fills the context in an order that later steps
// depend on: the allocator and the back end go in before the first coder is made, because
// Jako_destruct needs both to undo a partial construction. Any failure returns null with the parts
// already made given back.
JakoContext* Jako_construct_with_back_end(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                                          std::uint32_t actualSize, std::int32_t mode, const JakoBackEnd& backEnd,
                                          JakoAllocateFunction allocate, void* allocateUser,
                                          JakoReleaseFunction release, void* releaseUser)
{
    constexpr std::uint32_t kFourBytes = 4;
    if ((mode != kJakoModeSingleStream && mode != kJakoModeSeparateStreams) ||
        (bytesPerPixel != 1 && bytesPerPixel != kFourBytes) || width > kMaxWidth || height > kMaxHeight)
    {
        return nullptr;
    }
    const JakoAllocator allocator{allocate, allocateUser, release, releaseUser};
    JakoContext* context = allocator.Create<JakoContext>();
    if (context == nullptr)
    {
        return nullptr;
    }
    JakoContext& c = *context;
    c.width = static_cast<std::int32_t>(width);
    c.height = static_cast<std::int32_t>(height);
    c.bytesPerPixel = static_cast<std::int32_t>(bytesPerPixel);
    // The context counts in signed 32 bits; a page coded in more than 2 GiB is out of its reach anyway.
    c.actualSize = static_cast<std::int32_t>(std::min<std::uint32_t>(actualSize, kMaxHeight));
    c.mode = mode;
    c.allocator = allocator;
    c.backEnd = backEnd;
    c.decisionStep = SaturateToInt32(static_cast<double>(c.actualSize) * kDecisionStepShare);
    // Fits in 32 bits because of the width limit: (16777216 + 64) x 4 is 67109120.
    c.stride = (width + kJakoMarginPixels) * bytesPerPixel;

    if (!CreateCoders(c))
    {
        Jako_destruct(context);
        return nullptr;
    }
    c.backEnd.set_decoder_band_lines(c.decoder, kDefaultBandLines);
    c.backEnd.set_decoder_geometry(c.decoder, width, height, BitsPerPixel(c));
    if (!CreateLineMemory(c))
    {
        Jako_destruct(context);
        return nullptr;
    }
    // Comes last because the budget and the decision limit are worked out from the dimensions and
    // decisionStep set above.
    Jako_set_ratio(context, kDefaultRatio, kDefaultRatio);
    return context;
}

JakoContext* Jako_construct_with_allocator(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                                           std::uint32_t actualSize, std::int32_t mode, JakoAllocateFunction allocate,
                                           void* allocateUser, JakoReleaseFunction release, void* releaseUser)
{
    // A mode without a table ends here, before anything is allocated.
    const JakoBackEnd* backEnd = AllaBackEnd(mode);
    if (backEnd == nullptr)
    {
        return nullptr;
    }
    return Jako_construct_with_back_end(width, height, bytesPerPixel, actualSize, mode, *backEnd, allocate,
                                        allocateUser, release, releaseUser);
}

JakoContext* Jako_construct(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                            std::uint32_t actualSize, std::int32_t mode)
{
    return Jako_construct_with_allocator(width, height, bytesPerPixel, actualSize, mode, nullptr, nullptr, nullptr,
                                         nullptr);
}

// Also takes a context whose construction stopped half way, which is why handles are tested for
// null before they go to the back end. The coders must go before the context, since the table with
// their destroy functions lies inside it.
std::int32_t Jako_destruct(JakoContext* context)
{
    if (context == nullptr)
    {
        return 0;
    }
    JakoContext& c = *context;
    for (void*& encoder : c.encoders)
    {
        if (encoder != nullptr)
        {
            c.backEnd.destroy_encoder(encoder);
            encoder = nullptr;
        }
    }
    JakoAlteration::Destroy(c.alteration);
    if (c.decoder != nullptr)
    {
        c.backEnd.destroy_decoder(c.decoder);
    }
    // A copy is needed because the context's own allocator lies in the memory that Destroy gives
    // back.
    const JakoAllocator allocator = c.allocator;
    allocator.Release(c.lineMemory);
    allocator.Destroy(context);
    return 0;
}

// The larger ratio sets the budget, so firstRatio matters only when it exceeds secondRatio. For
// 600 x 800 one-byte pixels and 5.7 twice, the budget is 480000 / 5.7 = 84210. May be called again
// later; it replaces the budget and the decision limit together.
void Jako_set_ratio(JakoContext* context, double firstRatio, double secondRatio)
{
    JakoContext& c = *context;
    const double larger = std::max(firstRatio, secondRatio);
    c.ratio = secondRatio;
    // A ratio of zero would divide by zero; it asks for no reduction, so the quotient and the budget saturate.
    c.ratioQuotient = secondRatio > 0.0 ? larger / secondRatio : 1.0;
    const std::uint32_t rawSize = static_cast<std::uint32_t>(c.width) * static_cast<std::uint32_t>(c.height) *
                                  static_cast<std::uint32_t>(c.bytesPerPixel);
    c.budget = larger > 0.0 ? SaturateToInt32(static_cast<double>(rawSize) / larger)
                            : std::numeric_limits<std::int32_t>::max();
    // With no step (a coded page below 20 bytes) the choice is never put off.
    if (c.decisionStep <= 0)
    {
        c.decisionLimit = 0;
        return;
    }
    // Budget times quotient is about the raw size over the second ratio. The limit stays one step
    // short of it: with a step of 5000, 12000 gives 2.4 - 1, cut to 1 step, so 5000 bytes; 84210
    // gives 15 steps, held to 4, so 20000.
    const std::int32_t steps =
        SaturateToInt32(static_cast<double>(c.budget) * c.ratioQuotient / static_cast<double>(c.decisionStep) - 1.0);
    c.decisionLimit = std::min(steps, kMaxDecisionSteps) * c.decisionStep;
}

void Jako_set_band_lines(JakoContext* context, std::int32_t lineCount)
{
    // A negative count becomes 0; cast directly, -1 would turn into 4294967295 lines.
    context->backEnd.set_decoder_band_lines(context->decoder, static_cast<std::uint32_t>(std::max(lineCount, 0)));
}

void Jako_set_left_margin(JakoContext* context, std::int32_t byteCount)
{
    context->alteration->SetLeftMargin(byteCount);
}

void Jako_keep_first_channel(JakoContext* context)
{
    context->alteration->SetChannelRule(JakoChannelRule::KeepFirst);
}

// Adds up the structures, the coders and the buffers without allocating; an unknown mode gives 0.
std::uint64_t Jako_estimate_size(std::uint32_t width, std::uint32_t bytesPerPixel, std::int32_t mode)
{
    const JakoBackEnd* backEnd = AllaBackEnd(mode);
    if (backEnd == nullptr)
    {
        return 0;
    }
    const std::uint32_t bitsPerPixel = bytesPerPixel * kBitsPerByte;
    // Widened to 64 bits before multiplying, since the width is not limited here as it is at
    // construction.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + kJakoMarginPixels) * bytesPerPixel;
    // The + 1 makes room for a partial last block: a width of 100 gives 34 blocks, rounded up to
    // 36. Each block counts one byte for its value and one pixel for its mean.
    const std::uint64_t blocks = RoundUp(width / 3 + 1, kAlignment);
    return sizeof(JakoContext) + sizeof(JakoAlteration) + sizeof(JakoRateControl) +
           kJakoEncoders * backEnd->encoder_memory(width, bitsPerPixel) + backEnd->decoder_memory(width, bitsPerPixel) +
           RoundUp(kLineBuffers * stride, kAlignment) + blocks + blocks * bytesPerPixel;
}

// In single-stream mode encoder_stream_bytes is null and must not be called. All bytes are then
// booked on stream 0 and none on the others, so a sum over the streams is still the encoder's
// total.
std::uint32_t EncoderStreamBytes(const JakoContext& context, int encoder, int stream)
{
    void* handle = context.encoders[encoder];
    if (context.mode == kJakoModeSingleStream)
    {
        return stream == 0 ? context.backEnd.encoder_bytes(handle) : 0;
    }
    return context.backEnd.encoder_stream_bytes(handle, stream);
}

// Follows the same rule as EncoderStreamBytes, with decoder_stream_bytes null in single-stream
// mode.
std::uint32_t DecoderStreamBytes(const JakoContext& context, int stream)
{
    if (context.mode == kJakoModeSingleStream)
    {
        return stream == 0 ? context.backEnd.decoder_bytes(context.decoder) : 0;
    }
    return context.backEnd.decoder_stream_bytes(context.decoder, stream);
}

// Unlike the byte counts, the read-ahead slot is there in both modes. In single-stream mode stream
// 0 answers for every stream, so the parts are summed.
std::uint32_t DecoderStreamReadahead(const JakoContext& context, int stream)
{
    if (context.mode == kJakoModeSingleStream)
    {
        if (stream != 0)
        {
            return 0;
        }
        std::uint32_t sum = 0;
        for (int k = 0; k < kJakoStreams; ++k)
        {
            sum += context.backEnd.decoder_stream_readahead(context.decoder, k);
        }
        return sum;
    }
    return context.backEnd.decoder_stream_readahead(context.decoder, stream);
}

// Correct only while the running pass has not yet been added to encodedBytes; after that its bytes
// would count twice. With 300 and 200 bytes from earlier passes and 50 so far in this one, the
// total is 550. The sum is 64 bits wide because several 32-bit counts are added.
std::int64_t EncoderTotal(const JakoContext& context, int encoder)
{
    std::int64_t sum = context.backEnd.encoder_bytes(context.encoders[encoder]);
    for (std::int32_t bytes : context.encodedBytes[encoder])
    {
        sum += bytes;
    }
    return sum;
}

// --- accessors

std::int32_t Jako_get_level(const JakoContext* context)
{
    return context->level;
}

std::int32_t Jako_get_lines_done(const JakoContext* context)
{
    return context->linesDone;
}

std::int32_t Jako_get_interpolated_threshold(const JakoContext* context)
{
    return context->interpolatedThreshold;
}

std::int32_t Jako_get_status(const JakoContext* context)
{
    return context->status;
}

std::int32_t Jako_get_budget(const JakoContext* context)
{
    return context->budget;
}

std::int32_t Jako_get_actual_size(const JakoContext* context)
{
    return context->actualSize;
}

std::int32_t Jako_get_threshold(const JakoContext* context)
{
    return context->threshold;
}

std::int32_t Jako_get_page_flat(const JakoContext* context)
{
    return context->alteration->everyBlockFlat ? 1 : 0;
}

// A level out of range gives 0, the same answer as a level whose size has not been recorded.
std::int32_t Jako_get_level_size(const JakoContext* context, std::int32_t level)
{
    return level >= 0 && level < kJakoLevels ? context->levelSizes[level] : 0;
}

// Covers the passes already added to inputBytes; a stream number out of range gives 0.
std::int32_t Jako_get_input_consumed(const JakoContext* context, std::int32_t stream)
{
    return ValidStream(stream) ? context->inputBytes[stream] : 0;
}

std::int32_t Jako_get_input_consumed0(const JakoContext* context)
{
    return Jako_get_input_consumed(context, 0);
}

std::int32_t Jako_get_input_consumed1(const JakoContext* context)
{
    return Jako_get_input_consumed(context, 1);
}

std::int32_t Jako_get_input_readahead(const JakoContext* context, std::int32_t stream)
{
    return ValidStream(stream) ? context->inputReadahead[stream] : 0;
}

std::int32_t Jako_get_input_readahead0(const JakoContext* context)
{
    return Jako_get_input_readahead(context, 0);
}

std::int32_t Jako_get_input_readahead1(const JakoContext* context)
{
    return Jako_get_input_readahead(context, 1);
}

// The level doubles as the encoder index, so the test for no level must come before the array is
// read. Until a level is chosen the answer is 0, and the bytes of a pass still running are not
// included.
std::int32_t Jako_get_level_stream_size(const JakoContext* context, std::int32_t stream)
{
    if (context->level == kJakoNoLevel || !ValidStream(stream))
    {
        return 0;
    }
    return context->encodedBytes[context->level][stream];
}

std::int32_t Jako_get_level_stream_size0(const JakoContext* context)
{
    return Jako_get_level_stream_size(context, 0);
}

std::int32_t Jako_get_level_stream_size1(const JakoContext* context)
{
    return Jako_get_level_stream_size(context, 1);
}

}  // namespace jako

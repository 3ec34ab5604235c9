// The calls between passes: the threshold of a level, the fallback threshold and the refit by the rate control.

#include <cstring>

#include "jako/Jako.h"
#include "jako/JakoContext.h"

namespace jako
{
namespace
{

constexpr int kBitsPerByte = 8;
constexpr std::int32_t kSkipMatching = 1;

// Only Measuring leads to SingleLevel; a threshold call in any other state counts as a refit.
JakoState NextState(JakoState state)
{
    return state == JakoState::Measuring ? JakoState::SingleLevel : JakoState::Refit;
}

}  // namespace

// Reads c.threshold, so callers store the new threshold first. It clears the byte and line counts
// of the last pass, so anything computed from them must be taken before the call.
void ResetForNewPass(JakoContext& c, std::int32_t skipMatching)
{
    c.status = kJakoOk;
    c.linesDone = 0;
    c.linesRead = 0;
    std::memset(c.encodedBytes, 0, sizeof(c.encodedBytes));
    c.alteration->SetThreshold(c.threshold, skipMatching);
    c.backEnd.set_decoder_geometry(c.decoder, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height),
                                   static_cast<std::uint32_t>(c.bytesPerPixel * kBitsPerByte));
    const std::size_t lineBytes = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.bytesPerPixel);
    std::memset(c.window[0], 0, lineBytes);
    for (std::uint8_t* line : c.encoderLastLines)
    {
        std::memset(line, 0, lineBytes);
    }
}

std::int32_t Jako_threshold(JakoContext* context, std::int32_t threshold)
{
    JakoContext& c = *context;
    c.level = 0;
    c.threshold = threshold;
    c.state = NextState(c.state);
    ResetForNewPass(c, kSkipMatching);
    return c.status;
}

std::int32_t Jako_threshold_fallback(JakoContext* context, std::int32_t skipMatching)
{
    JakoContext& c = *context;
    c.level = 0;
    c.threshold = kJakoFallbackThreshold;
    c.state = NextState(c.state);
    ResetForNewPass(c, skipMatching);
    return c.status;
}

std::int32_t Jako_refit(JakoContext* context)
{
    JakoContext& c = *context;
    // kJakoNoLevel is no row of encodedBytes; its bytes are read from row 0.
    const int level = c.level == kJakoNoLevel ? 0 : c.level;
    double coded = 0.0;
    for (std::int32_t bytes : c.encodedBytes[level])
    {
        coded += bytes;
    }
    // Bits per pixel of the last pass (lines done is the height rounded up to a triple) and of the budget.
    const double pixels = static_cast<double>(c.linesDone) * static_cast<double>(c.width);
    // 150000 bytes over 300 lines of 1000 pixels give 0.5 * 8 = 4 bits per pixel. With no lines
    // done the result is 0, not a division by zero.
    const double achieved = pixels > 0.0 ? coded / pixels * kBitsPerByte : 0.0;
    const double pixelBits = static_cast<double>(c.bytesPerPixel) * kBitsPerByte;
    // At 3 bytes per pixel and a ratio of 12 the budget is 24 / 12 = 2 bits per pixel; a ratio of
    // 0 or less allows the full 24.
    const double target = c.ratio > 0.0 ? pixelBits / c.ratio : pixelBits;
    c.threshold = c.alteration->NextThreshold(c.threshold, achieved, target);
    if (c.alteration->status == kJakoAlterationNoThreshold)
    {
        // Returns before the reset, so the counts and c.state stay as the last pass left them,
        // though c.threshold is already replaced.
        c.status = kJakoNoThresholdLeft;
        return c.status;
    }
    ResetForNewPass(c, kSkipMatching);
    c.state = JakoState::Refit;
    return c.status;
}

}  // namespace jako

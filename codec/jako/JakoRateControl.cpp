#include "jako/JakoRateControl.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace jako
{
namespace
{

// Truncation towards zero that saturates instead of overflowing; NaN gives 0.
std::int64_t TruncateSaturated(double value)
{
    constexpr double kLimit = 9.0e18;
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= kLimit)
    {
        return static_cast<std::int64_t>(kLimit);
    }
    if (value <= -kLimit)
    {
        return -static_cast<std::int64_t>(kLimit);
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

void JakoRateControl::ClearHistogram()
{
    for (auto& count : histogram)
    {
        count = 0;
    }
}

std::int64_t JakoRateControl::Total() const
{
    return Below(kJakoHistogramBins);
}

std::int64_t JakoRateControl::Below(std::int64_t value) const
{
    std::int64_t sum = 0;
    for (std::int64_t bin = 0; bin < value && bin < kJakoHistogramBins; ++bin)
    {
        sum += histogram[bin];
    }
    return sum;
}

std::int32_t JakoRateControl::Find(std::int64_t count) const
{
    std::int64_t sum = 0;
    for (std::int32_t bin = 0; bin < kJakoHistogramBins; ++bin)
    {
        sum += histogram[bin];
        if (sum > count)
        {
            return bin;
        }
    }
    return kJakoHistogramBins;
}

std::int32_t JakoRateControl::NextThreshold(std::int32_t threshold, double achieved, double target)
{
    const std::uint32_t slot = refitCount % kJakoRefitHistory;
    history[slot] = {static_cast<std::uint32_t>(threshold), achieved};
    ++refitCount;

    const std::int64_t total = Total();
    const std::int64_t belowThreshold = Below(threshold);
    // Blocks that the threshold in force leaves unflattened.
    const std::int64_t kept = total - belowThreshold;

    // First estimate: flattening all blocks would save `coefficient` bits per pixel, so the bits still to save ask
    // for that share of all blocks to be flattened beyond those flattened now. Negative while over the target.
    std::int64_t change = TruncateSaturated((target - achieved) / coefficient * static_cast<double>(total));
    if (refitCount > 1)
    {
        const JakoRefitRecord& previous = history[slot == 0 ? kJakoRefitHistory - 1 : slot - 1];
        // Later refits extrapolate from the last two passes: blocks gained per bit per pixel saved. Two passes
        // that achieved the same give no slope, and the first estimate stands.
        if (previous.bitsPerPixel != achieved)
        {
            const std::int64_t gained = belowThreshold - Below(previous.threshold);
            change = TruncateSaturated(static_cast<double>(gained) / (previous.bitsPerPixel - achieved) *
                                       (target - achieved));
        }
    }
    const std::int32_t found = Find(total - (change + kept));
    return found > threshold ? found : threshold + 1;
}

JakoRateControl* CreateRateControl()
{
    void* memory = std::malloc(sizeof(JakoRateControl));
    return memory == nullptr ? nullptr : ::new (memory) JakoRateControl();
}

void DestroyRateControl(JakoRateControl* rateControl)
{
    if (rateControl != nullptr)
    {
        rateControl->~JakoRateControl();
        std::free(rateControl);
    }
}

}  // namespace jako

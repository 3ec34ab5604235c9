#pragma once

// The rate control: a histogram of block values gathered while a page is altered, from which the next threshold
// is chosen when a pass missed its budget.

#include <cstdint>

namespace jako
{

constexpr int kJakoHistogramBins = 256;
constexpr int kJakoRefitHistory = 4;
// Bits per pixel that flattening every block would save: the re-coder's own figure, and the default.
constexpr double kJakoRecoderCoefficient = 6.0;
constexpr double kJakoDefaultCoefficient = 9.0;
// Above this no threshold has any effect; a result of kJakoNoThreshold or more is a failure.
constexpr std::int32_t kJakoNoThreshold = 257;

struct JakoRefitRecord
{
    std::uint32_t threshold = 0;
    double bitsPerPixel = 0.0;
};

struct JakoRateControl
{
    // Indexed by block value: 0 a block inside one bucket, 255 a matching block left alone, else its distance.
    std::uint32_t histogram[kJakoHistogramBins] = {};
    std::uint32_t refitCount = 0;
    // A ring indexed by refitCount mod kJakoRefitHistory.
    JakoRefitRecord history[kJakoRefitHistory] = {};
    double coefficient = kJakoDefaultCoefficient;

    void ClearHistogram();

    // The threshold for the next pass, given the threshold in force, the bits per pixel the last pass achieved and
    // the bits per pixel it should have. Always above `threshold`; kJakoNoThreshold or more means that nothing is
    // left to try.
    std::int32_t NextThreshold(std::int32_t threshold, double achieved, double target);

private:
    std::int64_t Total() const;
    // Blocks whose value is below `value`.
    std::int64_t Below(std::int64_t value) const;
    // The smallest value whose cumulative count exceeds `count`; kJakoHistogramBins when there is none.
    std::int32_t Find(std::int64_t count) const;
};

// The standalone record, on the process heap; null when memory runs out.
JakoRateControl* CreateRateControl();
void DestroyRateControl(JakoRateControl* rateControl);

}  // namespace jako

// The rate control's choice of the next threshold.

#include <gtest/gtest.h>

#include "jako/JakoRateControl.h"

namespace jako::test
{
namespace
{

TEST(JakoRateControlTest, FirstRefitAsksForTheShareOfBlocksThatSavesTheMissingBits)
{
    const struct
    {
        std::int32_t threshold;
        double achieved;
        double target;
        std::int32_t expected;
    } kCases[] = {
        // 100 blocks at each of values 0..99; 3200 of them lie below threshold 32. 0.65 bits over, with coefficient
        // 6, asks for 1083 blocks more: the cumulative count passes 4283 at value 42.
        {32, 8.65, 8.0, 42},
        // Under the target: the threshold still rises by one.
        {32, 7.0, 8.0, 33},
        // Far over: nothing short of the end of the histogram will do.
        {32, 40.0, 8.0, 256},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.achieved);
        JakoRateControl rate;
        rate.coefficient = kJakoRecoderCoefficient;
        for (int value = 0; value < 100; ++value)
        {
            rate.histogram[value] = 100;
        }
        EXPECT_EQ(rate.NextThreshold(c.threshold, c.achieved, c.target), c.expected);
        EXPECT_EQ(rate.refitCount, 1u);
    }
}

TEST(JakoRateControlTest, EmptyHistogramGives256)
{
    JakoRateControl rate;
    EXPECT_EQ(rate.NextThreshold(32, 9.0, 8.0), 256);
    JakoRateControl atTop;
    EXPECT_EQ(atTop.NextThreshold(256, 9.0, 8.0), kJakoNoThreshold);
}

TEST(JakoRateControlTest, LaterRefitsExtrapolateAndSurviveEqualResults)
{
    JakoRateControl rate;
    rate.coefficient = kJakoRecoderCoefficient;
    for (int value = 0; value < 100; ++value)
    {
        rate.histogram[value] = 100;
    }
    ASSERT_EQ(rate.NextThreshold(32, 8.65, 8.0), 42);
    // From 32 to 42 flattened 1000 blocks and saved 0.3 bits; 0.35 bits more asks for 1166 blocks more, above the
    // 4200 below 42.
    EXPECT_EQ(rate.NextThreshold(42, 8.35, 8.0), 53);
    // The same result twice gives no slope; the first estimate serves again: 583 blocks above the 5300 below 53.
    EXPECT_EQ(rate.NextThreshold(53, 8.35, 8.0), 58);
}

}  // namespace
}  // namespace jako::test

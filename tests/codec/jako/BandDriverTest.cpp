// The band driver over a stand-in codec: which lines it reads and codes, how the measuring pass chooses, and what
// a failure leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FakeBackEnd.h"
#include "TestPages.h"
#include "jako/Jako.h"
#include "jako/JakoBackEnd.h"

namespace jako::test
{
namespace
{

constexpr int kFourBytes = kCmykBytes;

// Coded page served to the driver as a byte stream. position only grows by what was handed out, so
// it never passes data.size() and the subtraction in Read cannot wrap.
struct Input
{
    std::string data;
    std::size_t position = 0;

    // Copies into the buffer that *destination already points to and leaves that pointer
    // unchanged. A request beyond the end is cut short: with 10 bytes left, a count of 64 yields
    // 10, and the next call yields 0.
    static std::int32_t Read(std::uint8_t** destination, std::int32_t count, void* user)
    {
        auto& input = *static_cast<Input*>(user);
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(count), input.data.size() - input.position);
        std::copy_n(input.data.begin() + static_cast<std::ptrdiff_t>(input.position), n, *destination);
        input.position += n;
        return static_cast<std::int32_t>(n);
    }
};

// Collects coded bytes by encoder first and stream second, so a test can tell what each encoder
// wrote.
struct Output
{
    std::string streams[kJakoEncoders][kJakoStreams];

    // Each user pointer is one string, not the whole Output. Returning the full count reports
    // every byte as accepted, so no test here exercises a failing writer.
    static std::int32_t Write(const std::uint8_t* data, std::int32_t count, void* user)
    {
        static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count));
        return count;
    }
};

// Fixture shared by the band tests. Make codes a page into input and builds a context for it, Pass
// runs one band from input into output, and the tests then compare the context's getters with the
// counters in log. The log adds up over passes, so a test with several passes has to compare
// differences or running totals.
class JakoBandDriverTest : public testing::Test
{
protected:
    void SetUp() override { SetFakeLog(&log); }
    // The log is a member of the fixture, so its address must be withdrawn before the fixture is
    // destroyed.
    void TearDown() override { SetFakeLog(nullptr); }

    // A context over the stand-in for a page coded by it; ratio is the raw size over the budget.
    ContextPtr Make(const std::vector<std::uint8_t>& pixels, int width, int height, double ratio,
                    std::int32_t mode = kJakoModeSeparateStreams)
    {
        m_width = width;
        m_height = height;
        // Coding comes before construction because the context is told the size of the coded data.
        input.data = FakeEncode(pixels, width, height, kFourBytes);
        ContextPtr context(Jako_construct_with_back_end(static_cast<std::uint32_t>(width),
                                                        static_cast<std::uint32_t>(height), kFourBytes,
                                                        static_cast<std::uint32_t>(input.data.size()), mode,
                                                        FakeBackEnd(mode), nullptr, nullptr, nullptr, nullptr));
        if (context)
        {
            // The same value goes in both places, so the rule that a smaller first ratio counts as
            // the second has no effect in these tests. Without a later call to Jako_threshold, the
            // first pass is a measuring one.
            Jako_set_ratio(context.get(), ratio, ratio);
        }
        return context;
    }

    // One pass from the start of the page into fresh output streams.
    std::int32_t Pass(JakoContext* context, bool rewind = true)
    {
        // Make does not reset the position, and a pass leaves it wherever reading stopped. Passing
        // false lets the next band go on from there.
        if (rewind)
        {
            input.position = 0;
        }
        // Assigning a fresh value empties the strings, so output holds only the latest pass.
        // Anything needed from an earlier pass has to be copied first.
        output = Output{};
        // All the stream slots share one Input and therefore one read position, whichever slot the
        // driver reads through.
        void* inputs[kJakoStreams] = {&input, &input, &input, &input, &input};
        void* outputs[kJakoEncoders][kJakoStreams];
        for (int e = 0; e < kJakoEncoders; ++e)
        {
            for (int k = 0; k < kJakoStreams; ++k)
            {
                outputs[e][k] = &output.streams[e][k];
            }
        }
        return Jako_proc_band(context, Input::Read, inputs, Output::Write, outputs, nullptr);
    }

    // Reads stream 0 only, and takes the width that Make stored, so Make must have run first. The
    // line count is that of the band, not of the page.
    std::vector<std::uint8_t> DecodedOutput(int encoder, int lines) const
    {
        return FakeDecode(output.streams[encoder][0], m_width, lines, kFourBytes);
    }

    FakeLog log;
    Input input;
    Output output;
    int m_width = 0;
    int m_height = 0;
};

TEST_F(JakoBandDriverTest, SingleLevelPassCodesEveryPageLineOnce)
{
    // The three heights leave remainders 0, 1 and 2 when divided by three, which covers a complete
    // last triple and both incomplete ones.
    for (int height : {9, 10, 11})
    {
        SCOPED_TRACE(height);
        // Counters from the previous height would otherwise add to the totals expected below.
        log = FakeLog{};
        SetFakeLog(&log);
        constexpr int kWidth = 16;
        auto context = Make(NoisyPage(kWidth, height, 20, 1), kWidth, height, 1.0);
        ASSERT_TRUE(context);
        Jako_set_band_lines(context.get(), height);
        // Setting a threshold beforehand skips the choice of a level, so encoder 0 alone receives
        // lines, although all the encoders are started.
        ASSERT_EQ(Jako_threshold(context.get(), 32), kJakoOk);

        EXPECT_EQ(Pass(context.get()), kJakoOk);
        // The lines repeated to complete the last triple are altered but never decoded or coded.
        EXPECT_EQ(log.decodedLines, height);
        EXPECT_EQ(log.decoderFirstLines, 1);
        EXPECT_EQ(log.encodedLines[0], height);
        EXPECT_EQ(log.encoderFirstLines[0], 1);
        EXPECT_EQ(log.encodedLines[1] + log.encodedLines[2] + log.encodedLines[3], 0);
        EXPECT_EQ(log.startedLines, std::vector<std::int32_t>(kJakoEncoders, height));
        EXPECT_EQ(log.endBands, 1);
        // Progress is counted in whole triples: height 9 gives 9, while 10 and 11 both give 12.
        EXPECT_EQ(Jako_get_lines_done(context.get()), (height + 2) / 3 * 3);
        EXPECT_EQ(DecodedOutput(0, height).size(), static_cast<std::size_t>(kWidth) * height * kFourBytes);
    }
}

TEST_F(JakoBandDriverTest, MeasuringPassChoosesTheFirstLevelThatFitsItsShare)
{
    // Noise of amplitude 60 makes levels 0 and 1 code alike; the budget's share of what was consumed decides.
    const struct
    {
        double ratio;
        std::int32_t level;
        std::int32_t status;
    } kCases[] = {{1.0, 0, kJakoOk}, {1.1, 2, kJakoOk}, {1.4, 3, kJakoOk}, {40.0, 3, kJakoOverBudget}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.ratio);
        constexpr int kWidth = 60;
        constexpr int kHeight = 120;
        auto context = Make(NoisyPage(kWidth, kHeight, 60, 2), kWidth, kHeight, c.ratio);
        ASSERT_TRUE(context);
        Jako_set_band_lines(context.get(), kHeight);
        JakoContext* ctx = context.get();
        EXPECT_EQ(Pass(ctx), c.status);
        const std::int32_t level = Jako_get_level(ctx);
        EXPECT_EQ(level, c.level);
        ASSERT_NE(level, kJakoNoLevel);
        // The choice was made on the input consumed so far, not on the whole page: the first level whose code
        // lies below the budget's share of it.
        const double consumed = Jako_get_input_consumed(ctx, 0);
        EXPECT_LT(consumed, 0.3 * Jako_get_actual_size(ctx));
        // The raw page is 60 * 120 * 4 = 28800 bytes. At ratio 1.0, with a tenth of the input
        // consumed, the target is 28800 * 0.85 * 0.1 = 2448 bytes; at ratio 40.0 the budget is 720
        // and the target only 61. The cast drops the fraction, so sizes are compared with whole
        // bytes.
        const double target =
            static_cast<std::int64_t>(Jako_get_budget(ctx) * 0.85 * consumed / Jako_get_actual_size(ctx));
        // When none fits, the coarsest level serves.
        const bool fitted = Jako_get_level_size(ctx, level) < target;
        EXPECT_EQ(fitted, c.status == kJakoOk);
        // Being the first that fits means that the level before it did not. Level 0 has no
        // predecessor to check.
        if (level > 0)
        {
            EXPECT_GE(Jako_get_level_size(ctx, level - 1), target);
        }
        EXPECT_EQ(Jako_get_threshold(ctx), kJakoLevelThresholds[level]);
        // Coarser levels code smaller.
        for (int i = 1; i < kJakoLevels; ++i)
        {
            EXPECT_LE(Jako_get_level_size(ctx, i), Jako_get_level_size(ctx, i - 1));
        }
    }
}

TEST_F(JakoBandDriverTest, MeasuringPassPutsOffItsChoiceWhileTheStartSaysLittle)
{
    // A page that no level makes cheaper is judged only once a quarter of it has been consumed; one that the
    // coarsest level codes well, as soon as 5 % has.
    const struct
    {
        std::vector<std::uint8_t> pixels;
        double earliest;
        double latest;
    } kCases[] = {{Checkerboard(60, 240), 0.25, 0.27}, {NoisyPage(60, 240, 10, 3), 0.05, 0.07}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.earliest);
        auto context = Make(c.pixels, 60, 240, 1.0);
        ASSERT_TRUE(context);
        Jako_set_band_lines(context.get(), 240);
        // The status is ignored, since only the moment of the choice matters here, not whether the
        // page met its budget.
        Pass(context.get());
        ASSERT_NE(Jako_get_level(context.get()), kJakoNoLevel);
        const double share =
            static_cast<double>(Jako_get_input_consumed(context.get(), 0)) / Jako_get_actual_size(context.get());
        // The two bounds form a narrow window: a choice made too early fails the first check, and
        // one put off too long fails the second.
        EXPECT_GT(share, c.earliest);
        EXPECT_LT(share, c.latest);
    }
}

TEST_F(JakoBandDriverTest, PassAfterAMeasuringPassOverBudgetStartsFromTheFirstLine)
{
    constexpr int kWidth = 60;
    constexpr int kHeight = 120;
    auto context = Make(NoisyPage(kWidth, kHeight, 60, 4), kWidth, kHeight, 40.0);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_set_band_lines(ctx, kHeight);
    ASSERT_EQ(Pass(ctx), kJakoOverBudget);
    const std::int32_t level = Jako_get_level(ctx);
    // Fixing the threshold of the chosen level turns the next pass into a single-level one that
    // codes the whole page.
    ASSERT_EQ(Jako_threshold(ctx, kJakoLevelThresholds[level]), kJakoOk);

    // The measuring pass has already added to the log, so the second pass is judged by the
    // difference from this copy.
    const FakeLog before = log;
    Pass(ctx);
    EXPECT_EQ(log.decoderFirstLines - before.decoderFirstLines, 1);
    EXPECT_EQ(log.decodedLines - before.decodedLines, kHeight);
    EXPECT_EQ(log.startedLines.size() - before.startedLines.size(), static_cast<std::size_t>(kJakoEncoders));
    EXPECT_EQ(log.encodedLines[0] - before.encodedLines[0], kHeight);
    EXPECT_EQ(DecodedOutput(0, kHeight).size(), static_cast<std::size_t>(kWidth) * kHeight * kFourBytes);
}

TEST_F(JakoBandDriverTest, DecodingFailureEndsThePassAndStaysUntilTheNextThreshold)
{
    constexpr int kWidth = 30;
    constexpr int kHeight = 30;
    auto context = Make(NoisyPage(kWidth, kHeight, 20, 5), kWidth, kHeight, 0.5);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_set_band_lines(ctx, kHeight);
    Jako_threshold(ctx, 32);
    log.failDecodeAtLine = 5;

    EXPECT_EQ(Pass(ctx), kJakoDecoderFailed);
    EXPECT_EQ(log.decodedLines, 5);
    EXPECT_EQ(log.endBands, 0);
    EXPECT_EQ(Jako_get_status(ctx), kJakoDecoderFailed);
    // Another pass does not run over the failed coders.
    EXPECT_EQ(Pass(ctx), kJakoDecoderFailed);
    // The count stays at 1 because the second pass returned the stored status before beginning a
    // band.
    EXPECT_EQ(log.beginBands, 1);

    Jako_threshold(ctx, 32);
    EXPECT_EQ(Pass(ctx), kJakoOk);
    // The total spans the failed pass and the complete one: 5 + 30 = 35. The refused pass in
    // between decoded nothing.
    EXPECT_EQ(log.decodedLines, 5 + kHeight);
}

TEST_F(JakoBandDriverTest, EncoderFailureEndsThePass)
{
    auto context = Make(NoisyPage(30, 30, 20, 6), 30, 30, 1.0);
    ASSERT_TRUE(context);
    Jako_set_band_lines(context.get(), 30);
    // No threshold has been set, so the failure strikes during a measuring pass.
    log.failEncoder = 0;
    EXPECT_EQ(Pass(context.get()), kJakoEncoderFailed);
    EXPECT_EQ(Jako_get_status(context.get()), kJakoEncoderFailed);
}

TEST_F(JakoBandDriverTest, BandsOfSixtyLinesCoverThePage)
{
    constexpr int kWidth = 12;
    constexpr int kHeight = 130;
    auto context = Make(NoisyPage(kWidth, kHeight, 20, 7), kWidth, kHeight, 1.0);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_threshold(ctx, 32);
    std::vector<std::uint8_t> page;
    // No band height is set, so the default of 60 applies and 130 lines split into 60, 60 and 10.
    for (int band = 0; band < 3; ++band)
    {
        // The bands continue the input where the last one stopped.
        EXPECT_EQ(Pass(ctx, band == 0), kJakoOk);
        const int lines = band < 2 ? 60 : 10;
        const auto decoded = DecodedOutput(0, lines);
        EXPECT_EQ(decoded.size(), static_cast<std::size_t>(kWidth) * lines * kFourBytes);
        page.insert(page.end(), decoded.begin(), decoded.end());
    }
    EXPECT_EQ(log.bandLines, (std::vector<std::int32_t>{60, 60, 10}));
    // Only the first entry is compared, because the list gains one entry for each encoder started,
    // not one for each band.
    EXPECT_EQ(std::vector<std::int32_t>(log.startedLines.begin(), log.startedLines.begin() + 1),
              std::vector<std::int32_t>{60});
    // The encoders of the last band are started for the 10 lines that remain, not for a full band.
    EXPECT_EQ(log.startedLines.back(), 10);
    EXPECT_EQ(log.encodedLines[0], kHeight);
    // The last band's 10 lines count as 12, so the total is 60 + 60 + 12.
    EXPECT_EQ(Jako_get_lines_done(ctx), 132);
}

TEST_F(JakoBandDriverTest, ThresholdOf256TestsNoBudgetAndLeavesNothingToRefit)
{
    // The budget is 30 * 30 * 4 / 100 = 36 bytes, far too small for this noise, so an untested
    // budget is what lets the pass below succeed.
    auto context = Make(NoisyPage(30, 30, 60, 8), 30, 30, 100.0);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_set_band_lines(ctx, 30);
    Jako_threshold(ctx, 256);
    EXPECT_EQ(Pass(ctx), kJakoOk);
    EXPECT_EQ(Jako_refit(ctx), kJakoNoThresholdLeft);
    const int bands = log.beginBands;
    EXPECT_EQ(Pass(ctx), kJakoNoThresholdLeft);
    // After the failed refit, the pass reports the stored status without beginning a band.
    EXPECT_EQ(log.beginBands, bands);
}

TEST_F(JakoBandDriverTest, RefitRaisesTheThresholdFromWhatThePassAchieved)
{
    auto context = Make(NoisyPage(60, 60, 60, 9), 60, 60, 3.0);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_set_band_lines(ctx, 60);
    Jako_threshold(ctx, 32);
    ASSERT_EQ(Pass(ctx), kJakoOverBudget);
    // Copied because the next pass empties output.
    const std::string overBudget = output.streams[0][0];
    // The refit works from the sizes of the pass just finished, so it has to follow a pass. The
    // budget here is 14400 / 3 = 4800 bytes.
    ASSERT_EQ(Jako_refit(ctx), kJakoOk);
    EXPECT_GT(Jako_get_threshold(ctx), 32);
    Pass(ctx);
    // Only a smaller result is required; one refit need not reach the budget.
    EXPECT_LT(output.streams[0][0].size(), overBudget.size());
}

TEST_F(JakoBandDriverTest, SingleStreamModeCountsEverythingInStreamZero)
{
    auto context = Make(NoisyPage(30, 60, 60, 10), 30, 60, 1.0, kJakoModeSingleStream);
    ASSERT_TRUE(context);
    JakoContext* ctx = context.get();
    Jako_set_band_lines(ctx, 60);
    Pass(ctx);
    ASSERT_NE(Jako_get_level(ctx), kJakoNoLevel);
    EXPECT_GT(Jako_get_level_stream_size0(ctx), 0);
    EXPECT_EQ(Jako_get_level_stream_size1(ctx), 0);
    EXPECT_GT(Jako_get_input_consumed0(ctx), 0);
    EXPECT_EQ(Jako_get_input_consumed1(ctx), 0);
}

TEST(JakoContextTest, RatioBudgetAndModes)
{
    const JakoBackEnd fake = FakeBackEnd(kJakoModeSeparateStreams);
    const auto make = [&](std::int32_t mode, std::uint32_t bytesPerPixel)
    {
        return ContextPtr(
            Jako_construct_with_back_end(100, 50, bytesPerPixel, 1000, mode, fake, nullptr, nullptr, nullptr, nullptr));
    };
    // Construction yields null for a mode outside the known ones, and also for mode 2 with three
    // bytes per pixel.
    EXPECT_FALSE(make(0, 4));
    EXPECT_FALSE(make(3, 4));
    EXPECT_FALSE(make(2, 3));
    auto context = make(kJakoModeSeparateStreams, 4);
    ASSERT_TRUE(context);
    // The default ratio is 5.7; a smaller first ratio counts as the second.
    EXPECT_EQ(Jako_get_budget(context.get()), static_cast<std::int32_t>(20000 / 5.7));
    // The raw size is 100 * 50 * 4 = 20000 bytes. The first ratio, 2.0, is raised to 4.0, which
    // gives 5000 rather than 10000.
    Jako_set_ratio(context.get(), 2.0, 4.0);
    EXPECT_EQ(Jako_get_budget(context.get()), 5000);
    // A ratio of zero means no limit, expressed as the largest budget, instead of a division by
    // zero.
    Jako_set_ratio(context.get(), 0.0, 0.0);
    EXPECT_EQ(Jako_get_budget(context.get()), INT32_MAX);
    EXPECT_EQ(Jako_get_level(context.get()), kJakoNoLevel);
    EXPECT_EQ(Jako_get_level_stream_size(context.get(), 0), 0);
    // Before any pass the getters answer with zero or no level, and a stream index as high as 7
    // also gets 0.
    EXPECT_EQ(Jako_get_input_consumed(context.get(), 7), 0);
}

}  // namespace
}  // namespace jako::test

// The page wrapper: its checks, its results, and a noisy page re-coded to a half and a quarter of its size.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "TestPages.h"
#include "exception/Exceptions.h"
#include "imaging/ImageType.h"
#include "imaging/alla/Jako.h"
#include "jako/Jako.h"

namespace jako::test
{
namespace
{

using base::imaging::ImageType;
using base::imaging::alla::Jako5ch;
using base::imaging::alla::JakoException;

constexpr std::uint32_t kCoded = ImageType::LineCodedCmyk;
constexpr std::uint32_t kWhole = Jako5ch::kCompressModeWhole;
constexpr std::uint32_t kKeepLeftEdge = Jako5ch::kCompressModeKeepLeftEdge;

// An input stream over a plane that counts how often it is put back to its start (once per pass) and, in a
// count its planes share, the reads.
class CountingBuffer : public std::stringbuf
{
public:
    CountingBuffer(const std::string& data, int& reads) : std::stringbuf(data, std::ios::in), m_reads(reads) {}
    int rewinds = 0;

protected:
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        ++rewinds;
        return std::stringbuf::seekpos(position, which);
    }
    std::streamsize xsgetn(char* data, std::streamsize count) override
    {
        ++m_reads;
        return std::stringbuf::xsgetn(data, count);
    }

private:
    int& m_reads;
};

// An output plane that notes how many reads of the input had been made when its first byte came.
class WatchingBuffer : public std::stringbuf
{
public:
    explicit WatchingBuffer(const int& reads) : std::stringbuf(std::ios::out), m_reads(reads) {}
    int readsAtFirstWrite = -1;

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (readsAtFirstWrite < 0)
        {
            readsAtFirstWrite = m_reads;
        }
        return std::stringbuf::xsputn(data, count);
    }

private:
    const int& m_reads;
};

// A stream that takes nothing, as a full disk would.
class RefusingBuffer : public std::streambuf
{
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

struct PlaneStreams
{
    explicit PlaneStreams(const Planes& planes)
    {
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            buffers.emplace_back(std::make_unique<CountingBuffer>(planes[k], reads));
            inputs.emplace_back(std::make_unique<std::istream>(buffers.back().get()));
            outBuffers.emplace_back(std::make_unique<WatchingBuffer>(reads));
            outputs.emplace_back(std::make_unique<std::ostream>(outBuffers.back().get()));
            in[k] = inputs.back().get();
            out[k] = outputs.back().get();
        }
    }

    // Everything the output streams hold.
    Planes Output() const
    {
        Planes planes;
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            planes[k] = outBuffers[k]->str();
        }
        return planes;
    }

    // The page that a call left: in each stream, the bytes the wrapper names as its.
    Planes Page(const Jako5ch& jako) const
    {
        Planes planes = Output();
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            EXPECT_LE(jako.GetFallbackedStreamSizes()[k], planes[k].size()) << k;
            planes[k].resize(jako.GetFallbackedStreamSizes()[k]);
        }
        return planes;
    }

    int reads = 0;
    std::vector<std::unique_ptr<CountingBuffer>> buffers;
    std::vector<std::unique_ptr<std::istream>> inputs;
    std::vector<std::unique_ptr<WatchingBuffer>> outBuffers;
    std::vector<std::unique_ptr<std::ostream>> outputs;
    std::istream* in[kPlaneStreams] = {};
    std::ostream* out[kPlaneStreams] = {};
};

struct Recoded
{
    Planes planes;
    int calls = 0;
    int result = Jako5ch::kStillOverBudget;
};

// Calls Compress as the raster output filter does: again with the last output as input until the page fits, or
// at most eight times.
Recoded RecodeToBudget(const Planes& coded, int width, int height, std::uint64_t budget, std::uint32_t mode)
{
    Jako5ch jako(kCoded, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), TotalSize(coded),
                 budget, mode);
    Recoded recoded;
    recoded.planes = coded;
    while (recoded.result == Jako5ch::kStillOverBudget && recoded.calls < 8)
    {
        PlaneStreams streams(recoded.planes);
        recoded.result = jako.Compress(streams.in, streams.out);
        ++recoded.calls;
        if (recoded.result == Jako5ch::kNothingToDo)
        {
            return recoded;
        }
        recoded.planes = streams.Page(jako);
        EXPECT_EQ(TotalSize(recoded.planes), jako.GetFallbackedSize());
    }
    if (recoded.result == Jako5ch::kBudgetMet)
    {
        EXPECT_LE(TotalSize(recoded.planes), budget);
    }
    return recoded;
}

std::uint64_t Total(const std::array<std::size_t, kPlaneStreams>& sizes)
{
    std::uint64_t total = 0;
    for (std::size_t size : sizes)
    {
        total += size;
    }
    return total;
}

struct PassSizes
{
    std::vector<std::int32_t> statuses;
    std::vector<std::array<std::size_t, kPlaneStreams>> sizes;
};

// What the first call's passes write, made through the library as Jako5ch makes them: measuring, the level's
// threshold and, when that misses, the refit.
PassSizes LibraryPasses(const Planes& coded, int width, int height, std::uint64_t budget)
{
    PassSizes result;
    JakoContext* context = Jako_construct(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4,
                                          static_cast<std::uint32_t>(TotalSize(coded)), kJakoModeSeparateStreams);
    Jako_set_band_lines(context, height);
    const double ratio = static_cast<double>(width * height * 4) / static_cast<double>(budget);
    Jako_set_ratio(context, ratio, ratio);
    PassRunner runner(coded);
    const auto pass = [&]
    {
        result.statuses.push_back(runner.Pass(context));
        std::array<std::size_t, kPlaneStreams> sizes{};
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            sizes[k] = runner.output[k].size();
        }
        result.sizes.push_back(sizes);
    };
    pass();
    Jako_threshold(context, kJakoLevelThresholds[Jako_get_level(context)]);
    pass();
    if (result.statuses.back() == kJakoOverBudget)
    {
        Jako_refit(context);
        pass();
    }
    Jako_destruct(context);
    return result;
}

TEST(Jako5chTest, ConstructorRefusesWhatItCannotRecode)
{
    const auto expectNotSupported = [](std::uint32_t type, std::uint32_t mode, const char* message)
    {
        try
        {
            Jako5ch jako(type, 10, 10, 100, 50, mode);
            ADD_FAILURE() << "no exception";
        }
        catch (const base::exception::NotSupportedException& e)
        {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectNotSupported(ImageType::Cmyk, kWhole, "a inputImageType you specified is not supported.");
    expectNotSupported(ImageType::LineCodedK, kWhole, "a inputImageType you specified is not supported.");
    expectNotSupported(kCoded, 0, "a compressMode you specified is not supported.");
    expectNotSupported(kCoded, 3, "a compressMode you specified is not supported.");

    const struct
    {
        std::uint32_t width, height;
        std::uint64_t actual, threshold;
        const char* message;
    } kArguments[] = {{0, 10, 100, 50, "width is 0.\n"},
                      {10, 0, 100, 50, "height is 0.\n"},
                      {10, 10, 0, 50, "actualDataSize is 0.\n"},
                      {10, 10, 100, 0, "thresholdDataSize is 0.\n"}};
    for (const auto& a : kArguments)
    {
        try
        {
            Jako5ch jako(kCoded, a.width, a.height, a.actual, a.threshold, kWhole);
            ADD_FAILURE() << "no exception for " << a.message;
        }
        catch (const std::invalid_argument& e)
        {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("src/base/imaging/alla/Jako.cpp(", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with(std::string(") : ") + a.message)) << text;
        }
    }
}

TEST(Jako5chTest, CompressChecksItsStreams)
{
    Jako5ch jako(kCoded, 10, 10, 100, 50, kWhole);
    std::istringstream in[kPlaneStreams];
    std::ostringstream out[kPlaneStreams];
    std::istream* ins[kPlaneStreams] = {&in[0], &in[1], &in[2], &in[3], &in[4]};
    std::ostream* outs[kPlaneStreams] = {&out[0], &out[1], &out[2], &out[3], &out[4]};
    const auto expectMessage = [&](std::istream* const* i, std::ostream* const* o, const std::string& message)
    {
        try
        {
            jako.Compress(i, o);
            ADD_FAILURE() << "no exception for " << message;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_TRUE(std::string(e.what()).ends_with(") : " + message + "\n")) << e.what();
        }
    };
    expectMessage(nullptr, outs, "inStream is null.");
    expectMessage(ins, nullptr, "outStream is null.");
    ins[3] = nullptr;
    outs[2] = nullptr;
    // Stream by stream, the input before the output.
    expectMessage(ins, outs, "outStream's element is null.");
    outs[2] = &out[2];
    expectMessage(ins, outs, "inStream's element is null.");
}

TEST(Jako5chTest, PageBelowItsBudgetIsLeftAlone)
{
    const Planes coded = EncodePage(NoisyPage(30, 30, 20, 20), 30, 30);
    const std::uint64_t size = TotalSize(coded);
    Jako5ch jako(kCoded, 30, 30, size, size + 1, kWhole);
    PlaneStreams streams(coded);
    EXPECT_EQ(jako.Compress(streams.in, streams.out), Jako5ch::kNothingToDo);
    EXPECT_EQ(jako.GetFallbackedSize(), size);
    EXPECT_EQ(TotalSize(streams.Output()), 0u);
    EXPECT_EQ(streams.buffers[0]->rewinds, 0);

    // A page exactly at its budget is re-coded.
    Jako5ch atBudget(kCoded, 30, 30, size, size, kWhole);
    PlaneStreams again(coded);
    EXPECT_NE(atBudget.Compress(again.in, again.out), Jako5ch::kNothingToDo);
    EXPECT_GT(TotalSize(again.Output()), 0u);
}

TEST(Jako5chTest, NoisyPageMeetsHalfAndQuarterBudgets)
{
    // A4 at 50 dpi: smooth colours under noise of +-20 on every channel, which the line codec codes as literals.
    // Flattening within a level's threshold moves a value by about half the noise; a block reduced to two colours
    // where the colours jump can be far off, but such values are few. Bounds measured: mean 8.22 and 9.56, beyond
    // 32 for 0.20 % of the values at both budgets.
    constexpr int kWidth = 413;
    constexpr int kHeight = 585;
    const auto page = NoisyPage(kWidth, kHeight, 20, 21);
    const Planes coded = EncodePage(page, kWidth, kHeight);
    const std::uint64_t size = TotalSize(coded);
    const struct
    {
        double share;
        double meanBound;
        double beyondBound;
    } kBudgets[] = {{0.50, 9.0, 0.005}, {0.25, 10.5, 0.005}};
    for (const auto& b : kBudgets)
    {
        SCOPED_TRACE(b.share);
        const auto budget = static_cast<std::uint64_t>(b.share * static_cast<double>(size));
        const Recoded recoded = RecodeToBudget(coded, kWidth, kHeight, budget, kWhole);
        EXPECT_LE(TotalSize(recoded.planes), budget);
        const auto decoded = DecodePage(recoded.planes, kWidth, kHeight);
        ASSERT_EQ(decoded.size(), page.size()) << "does not decode with the page encoder's parameters";
        const PixelError error = Compare(decoded, page);
        EXPECT_LE(error.meanAbsolute, b.meanBound);
        EXPECT_LE(error.shareBeyondLevel0, b.beyondBound);
    }
}

TEST(Jako5chTest, APassOverTheBudgetNeverMeetsIt)
{
    // The re-coder tests its budget before its encoders end, and not at all once the refit has gone to the
    // threshold 256, so a pass may answer 0 with more bytes than the budget. On this page: with 5,687 bytes the
    // level's pass answers 0 with 5,688; with a tenth of the page the level's pass misses, the refit goes to 256,
    // and its pass answers 0 with 5,287 bytes for 4,579.
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    const Planes coded = EncodePage(NoisyPage(kWidth, kHeight, 40, 22), kWidth, kHeight);
    const struct
    {
        std::uint64_t budget;
        std::vector<std::int32_t> statuses;
    } kCases[] = {{5687, {0, 0}}, {4579, {0, -4, 0}}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.budget);
        const PassSizes passes = LibraryPasses(coded, kWidth, kHeight, c.budget);
        ASSERT_EQ(passes.statuses, c.statuses);
        ASSERT_GT(Total(passes.sizes.back()), c.budget);

        Jako5ch jako(kCoded, kWidth, kHeight, TotalSize(coded), c.budget, kWhole);
        PlaneStreams streams(coded);
        const int result = jako.Compress(streams.in, streams.out);
        EXPECT_EQ(result == Jako5ch::kBudgetMet, jako.GetFallbackedSize() <= c.budget) << result;
        // Called on until the page fits or the calls run out, no call says the budget is met unless it is.
        const Recoded recoded = RecodeToBudget(coded, kWidth, kHeight, c.budget, kWhole);
        EXPECT_EQ(recoded.result == Jako5ch::kBudgetMet, TotalSize(recoded.planes) <= c.budget);
    }
}

TEST(Jako5chTest, ACallsStreamsHoldItsLastPassUpToTheSizesItNames)
{
    // With a tenth of the page the refit's pass writes over the level's, with less code in every stream. The
    // streams are not cut, so only the sizes the wrapper names tell where the refit's code ends.
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    const Planes coded = EncodePage(NoisyPage(kWidth, kHeight, 40, 22), kWidth, kHeight);
    constexpr std::uint64_t kBudget = 4579;
    const PassSizes passes = LibraryPasses(coded, kWidth, kHeight, kBudget);
    ASSERT_EQ(passes.sizes.size(), 3u);

    Jako5ch jako(kCoded, kWidth, kHeight, TotalSize(coded), kBudget, kWhole);
    PlaneStreams streams(coded);
    EXPECT_EQ(jako.Compress(streams.in, streams.out), Jako5ch::kStillOverBudget);
    EXPECT_EQ(streams.buffers[0]->rewinds, 3);
    const Planes output = streams.Output();
    for (int k = 0; k < kPlaneStreams; ++k)
    {
        ASSERT_LT(passes.sizes[2][k], passes.sizes[1][k]) << k;
        EXPECT_EQ(output[k].size(), passes.sizes[1][k]) << k;
        EXPECT_EQ(jako.GetFallbackedStreamSizes()[k], passes.sizes[2][k]) << k;
    }
    const Planes page = streams.Page(jako);
    EXPECT_EQ(TotalSize(page), jako.GetFallbackedSize());
    EXPECT_GT(jako.GetFallbackedSize(), kBudget);
    EXPECT_EQ(DecodePage(page, kWidth, kHeight).size(), static_cast<std::size_t>(kWidth) * kHeight * kCmykBytes);
}

TEST(Jako5chTest, PassesWriteTheirCodeWhileTheyReadThePage)
{
    // The code of a page goes to the output streams as it is made, never gathered in memory first: the first
    // bytes come before the pass has read the page, and the measuring pass writes none.
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    const Planes coded = EncodePage(NoisyPage(kWidth, kHeight, 40, 22), kWidth, kHeight);
    Jako5ch jako(kCoded, kWidth, kHeight, TotalSize(coded), TotalSize(coded) / 2, kWhole);
    PlaneStreams streams(coded);
    EXPECT_EQ(jako.Compress(streams.in, streams.out), Jako5ch::kBudgetMet);
    EXPECT_EQ(streams.buffers[0]->rewinds, 2);
    const int readsPerPass = streams.reads / 2;
    ASSERT_GT(readsPerPass, 2);
    for (int k = 0; k < kPlaneStreams; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_GT(streams.outBuffers[k]->readsAtFirstWrite, 0);
        EXPECT_LT(streams.outBuffers[k]->readsAtFirstWrite, streams.reads);
    }
    EXPECT_EQ(TotalSize(streams.Output()), jako.GetFallbackedSize());
}

// Blocks of 3 x 3 pixels of a decoded page whose pixels are not all alike.
int UnevenBlocks(const std::vector<std::uint8_t>& page, int width, int height)
{
    int uneven = 0;
    for (int y = 0; y + 3 <= height; y += 3)
    {
        for (int x = 0; x + 3 <= width; x += 3)
        {
            const auto pixel = [&](int i)
            {
                const std::size_t at = ((static_cast<std::size_t>(y + (i % 3)) * width) + x + (i / 3)) * kCmykBytes;
                return std::string(reinterpret_cast<const char*>(page.data() + at), kCmykBytes);
            };
            for (int i = 1; i < 9; ++i)
            {
                if (pixel(i) != pixel(0))
                {
                    ++uneven;
                    break;
                }
            }
        }
    }
    return uneven;
}

TEST(Jako5chTest, LaterCallsFlattenEveryBlockOnce)
{
    // With this budget the refit's pass misses it at a threshold below 256, leaving a block uneven. Every later call
    // codes the last output once more with every 3 x 3 block flattened, matching or not; the call after that finds
    // nothing left to flatten and codes the same bytes.
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    const Planes coded = EncodePage(NoisyPage(kWidth, kHeight, 40, 22), kWidth, kHeight);
    Jako5ch jako(kCoded, kWidth, kHeight, TotalSize(coded), 5266, kWhole);
    std::vector<Planes> outputs;
    Planes input = coded;
    for (int call = 0; call < 3; ++call)
    {
        PlaneStreams streams(input);
        ASSERT_EQ(jako.Compress(streams.in, streams.out), Jako5ch::kStillOverBudget) << call;
        EXPECT_EQ(streams.buffers[0]->rewinds, call == 0 ? 3 : 1) << call;
        EXPECT_EQ(jako.CanShrinkFurther(), call == 0) << call;
        input = streams.Page(jako);
        outputs.push_back(input);
    }
    const auto first = DecodePage(outputs[0], kWidth, kHeight);
    const auto second = DecodePage(outputs[1], kWidth, kHeight);
    ASSERT_EQ(second.size(), static_cast<std::size_t>(kWidth) * kHeight * kCmykBytes);
    EXPECT_GT(UnevenBlocks(first, kWidth, kHeight), 0);
    EXPECT_EQ(UnevenBlocks(second, kWidth, kHeight), 0);
    EXPECT_LT(TotalSize(outputs[1]), TotalSize(outputs[0]));
    EXPECT_EQ(outputs[2], outputs[1]);
}

TEST(Jako5chTest, FailedOutputStreamIsAnError)
{
    const Planes coded = EncodePage(NoisyPage(30, 30, 20, 23), 30, 30);
    Jako5ch jako(kCoded, 30, 30, TotalSize(coded), TotalSize(coded) / 2, kWhole);
    PlaneStreams streams(coded);
    RefusingBuffer refusing;
    std::ostream full(&refusing);
    streams.out[1] = &full;
    try
    {
        jako.Compress(streams.in, streams.out);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(std::string(e.what()).ends_with(") : outStream's element could not be written.\n")) << e.what();
    }
}

TEST(Jako5chTest, ACheckpointThatThrowsEndsTheCallBeforeTheNextRead)
{
    // Asked before every read, it says that the job is gone: in the measuring pass, or in a later one. The call
    // reads nothing more, though the decoder may ask once more for each of its streams.
    const Planes coded = EncodePage(NoisyPage(120, 90, 40, 22), 120, 90);
    for (int stopAt : {2, 30, 80})
    {
        SCOPED_TRACE(stopAt);
        Jako5ch jako(kCoded, 120, 90, TotalSize(coded), 1000, kWhole);
        PlaneStreams streams(coded);
        int asked = 0;
        int readsWhenStopped = -1;
        jako.SetCheckpoint(
            [&]
            {
                if (++asked >= stopAt)
                {
                    if (readsWhenStopped < 0)
                    {
                        readsWhenStopped = streams.reads;
                    }
                    throw std::runtime_error("cancelled");
                }
            });
        try
        {
            jako.Compress(streams.in, streams.out);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "cancelled");
        }
        EXPECT_LE(asked, stopAt + kPlaneStreams);
        EXPECT_EQ(streams.reads, readsWhenStopped);
    }
}

TEST(Jako5chTest, DamagedInputIsAJakoException)
{
    const Planes good = EncodePage(NoisyPage(30, 30, 20, 24), 30, 30);
    Planes damaged = good;
    damaged[0].resize(10);
    Jako5ch jako(kCoded, 30, 30, TotalSize(good), TotalSize(good) / 2, kWhole);
    PlaneStreams streams(damaged);
    try
    {
        jako.Compress(streams.in, streams.out);
        ADD_FAILURE() << "no exception";
    }
    catch (const JakoException& e)
    {
        EXPECT_STREQ(e.what(), "1st Jako_proc_band call is failed.");
        EXPECT_EQ(e.GetStatus(), -1);
    }
    EXPECT_EQ(TotalSize(streams.Output()), 0u);
}

TEST(Jako5chTest, KeepLeftEdgeModeLeavesTheFirstEightPixelsOfEveryLine)
{
    constexpr int kWidth = 60;
    constexpr int kHeight = 30;
    const auto page = NoisyPage(kWidth, kHeight, 40, 25);
    const Planes coded = EncodePage(page, kWidth, kHeight);
    const std::uint64_t budget = TotalSize(coded) * 6 / 10;
    for (std::uint32_t mode : {kWhole, kKeepLeftEdge})
    {
        SCOPED_TRACE(mode);
        const auto decoded = DecodePage(RecodeToBudget(coded, kWidth, kHeight, budget, mode).planes, kWidth, kHeight);
        ASSERT_EQ(decoded.size(), page.size());
        bool edgeKept = true;
        for (int y = 0; y < kHeight; ++y)
        {
            const std::size_t start = static_cast<std::size_t>(y) * kWidth * kCmykBytes;
            edgeKept =
                edgeKept && std::equal(page.begin() + static_cast<std::ptrdiff_t>(start),
                                       page.begin() + static_cast<std::ptrdiff_t>(start + std::size_t{8} * kCmykBytes),
                                       decoded.begin() + static_cast<std::ptrdiff_t>(start));
        }
        EXPECT_EQ(edgeKept, mode == kKeepLeftEdge);
    }
}

}  // namespace
}  // namespace jako::test

// Re-coding on the line codec, judged by what the printer would decode: a single-level pass must hand on exactly
// the altered page, coded exactly as the page encoder would code those pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TestPages.h"
#include "jako/Jako.h"
#include "jako/JakoAlteration.h"

namespace jako::test
{
namespace
{

struct AlterationDeleter
{
    void operator()(JakoAlteration* alteration) const { JakoAlteration::Destroy(alteration); }
};

struct SinglePass
{
    std::int32_t level = kJakoNoLevel;
    std::int32_t status = 0;
    Planes planes;
};

// The first call of the page wrapper up to its second pass: measuring, then one pass at the chosen level's
// threshold, against a budget of `budget` bytes.
SinglePass RecodeAtChosenLevel(const Planes& coded, int width, int height, std::uint64_t budget)
{
    ContextPtr context(Jako_construct(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kCmykBytes,
                                      static_cast<std::uint32_t>(TotalSize(coded)), kJakoModeSeparateStreams));
    EXPECT_TRUE(context);
    if (!context)
    {
        return {};
    }
    Jako_set_band_lines(context.get(), height);
    const double ratio = static_cast<double>(width) * height * kCmykBytes / static_cast<double>(budget);
    Jako_set_ratio(context.get(), ratio, ratio);
    PassRunner recoder(coded);
    EXPECT_EQ(recoder.Pass(context.get()), kJakoOk);
    SinglePass result;
    result.level = Jako_get_level(context.get());
    EXPECT_NE(result.level, kJakoNoLevel);
    if (result.level == kJakoNoLevel)
    {
        return result;
    }
    Jako_threshold(context.get(), kJakoLevelThresholds[result.level]);
    result.status = recoder.Pass(context.get());
    result.planes = recoder.output;
    return result;
}

// Lines into and out of the alteration on its own.
struct PagePipe
{
    const std::vector<std::uint8_t>* in = nullptr;
    std::vector<std::uint8_t> out;
    std::size_t readAt = 0;

    static std::int32_t Read(std::uint8_t* line, std::int32_t byteCount, void* user)
    {
        auto& pipe = *static_cast<PagePipe*>(user);
        std::copy_n(pipe.in->begin() + static_cast<std::ptrdiff_t>(pipe.readAt), byteCount, line);
        pipe.readAt += static_cast<std::size_t>(byteCount);
        return byteCount;
    }

    static std::int32_t Write(std::uint8_t* line, std::int32_t byteCount, void* user)
    {
        auto& pipe = *static_cast<PagePipe*>(user);
        pipe.out.insert(pipe.out.end(), line, line + byteCount);
        return byteCount;
    }
};

// The page altered triple by triple as a single-level pass at `threshold` alters it. The re-coder's record starts
// at the first level's threshold and is set to the chosen one twice, at the choice and for the pass, which sizes
// its buckets by the chosen threshold.
std::vector<std::uint8_t> AlteredAtLevel(const std::vector<std::uint8_t>& page, int width, int height,
                                         std::int32_t threshold)
{
    constexpr std::int32_t kSkipMatching = 1;
    std::unique_ptr<JakoAlteration, AlterationDeleter> alteration(
        JakoAlteration::Create(width, height, kCmykBytes, kJakoLevelThresholds[0], JakoDistanceMeasure::LargestRange,
                               kSkipMatching, true, true, JakoAllocator{}));
    alteration->SetThreshold(threshold, kSkipMatching);
    alteration->SetThreshold(threshold, kSkipMatching);
    PagePipe pipe{&page, {}, 0};
    alteration->SetReader(PagePipe::Read, &pipe);
    alteration->SetWriter(PagePipe::Write, &pipe);
    for (int y = 0; y < height; y += 3)
    {
        alteration->ProcessTriple();
    }
    EXPECT_EQ(alteration->status, 0);
    return pipe.out;
}

TEST(JakoRecodeRoundTripTest, BiLevelPageComesBackByteForByte)
{
    // Every block of a text page is flat or holds two colours farther apart than any level's threshold, so a
    // single-level pass changes no pixel: the re-coded planes must be the page encoder's own, stream by stream.
    // A wrong fill byte, decoder set-up or line order shows here as changed pixels or extra bytes. The budget
    // below the page's size only makes the pass report that it missed it.
    const struct
    {
        int width, height;
    } kSizes[] = {{150, 96}, {121, 100}};
    for (const auto& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        const auto page = TextLikePage(size.width, size.height);
        const Planes coded = EncodePage(page, size.width, size.height);
        const SinglePass recoded = RecodeAtChosenLevel(coded, size.width, size.height, TotalSize(coded) / 2);
        EXPECT_EQ(recoded.status, kJakoOverBudget);
        EXPECT_EQ(DecodePage(recoded.planes, size.width, size.height), page);
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            EXPECT_EQ(recoded.planes[k], coded[k]) << "stream " << k;
        }
    }
}

TEST(JakoRecodeRoundTripTest, PhotoLikePageDecodesToItsAlteredPixels)
{
    // Smooth colours under noise code mostly as literals; flattening makes the page smaller, and what the printer
    // decodes must be exactly the alteration of the decoded page, coded as the page encoder codes those pixels.
    constexpr int kWidth = 161;   // a partial block at the end of every triple
    constexpr int kHeight = 100;  // and a partial triple at the foot of the page
    // Text printed over the photo: blocks inside its strokes match their neighbours and are left alone, blocks
    // where ink meets the photo keep two colours.
    auto page = NoisyPage(kWidth, kHeight, 10, 31);
    const auto text = TextLikePage(kWidth, kHeight);
    for (std::size_t i = 0; i < page.size(); i += kCmykBytes)
    {
        if (std::any_of(text.begin() + static_cast<std::ptrdiff_t>(i),
                        text.begin() + static_cast<std::ptrdiff_t>(i + kCmykBytes),
                        [](std::uint8_t v) { return v != 0; }))
        {
            std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(i), kCmykBytes,
                        page.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const Planes coded = EncodePage(page, kWidth, kHeight);
    const std::uint64_t budget = TotalSize(coded) / 2;
    const SinglePass recoded = RecodeAtChosenLevel(coded, kWidth, kHeight, budget);
    ASSERT_NE(recoded.level, kJakoNoLevel);
    EXPECT_EQ(recoded.status, kJakoOk);
    EXPECT_LE(TotalSize(recoded.planes), budget);

    const auto decoded = DecodePage(recoded.planes, kWidth, kHeight);
    const std::int32_t threshold = kJakoLevelThresholds[recoded.level];
    const auto altered = AlteredAtLevel(page, kWidth, kHeight, threshold);
    ASSERT_EQ(decoded.size(), page.size()) << "does not decode with the page encoder's parameters";
    EXPECT_EQ(decoded, altered);
    EXPECT_EQ(recoded.planes, EncodePage(altered, kWidth, kHeight));
    // A flattened block lies within the threshold of every pixel it held; a block reduced to two colours may move
    // a value farther, where ink meets the photo.
    int flattened = 0;
    for (int y = 0; y + 3 <= kHeight; y += 3)
    {
        for (int x = 0; x + 3 <= kWidth; x += 3)
        {
            const auto at = [&](int dx, int dy, int c)
            { return (static_cast<std::size_t>(y + dy) * kWidth + x + dx) * kCmykBytes + c; };
            bool flat = true;
            int largest = 0;
            for (int i = 0; i < 9; ++i)
            {
                for (int c = 0; c < kCmykBytes; ++c)
                {
                    flat = flat && decoded[at(i % 3, i / 3, c)] == decoded[at(0, 0, c)];
                    largest = std::max(largest, std::abs(decoded[at(i % 3, i / 3, c)] - page[at(i % 3, i / 3, c)]));
                }
            }
            if (flat && largest > 0)
            {
                ++flattened;
                EXPECT_LE(largest, threshold) << "block at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(flattened, 0);
    const PixelError error = Compare(decoded, page);
    EXPECT_LE(error.meanAbsolute, 6.5);  // measured 5.63
}

TEST(JakoRecodeRoundTripTest, MatchingIsJudgedAgainstTheLineAboveAsDecoded)
{
    // The first triple is noise within the threshold and is flattened; every later line repeats its last line as
    // decoded. Those blocks match the page above them and must stay; judged against the flattened line they would
    // not match, and would be flattened in turn.
    constexpr int kWidth = 30;
    constexpr int kHeight = 12;
    constexpr int kNoiseLines = 3;
    const std::size_t lineBytes = std::size_t{kWidth} * kCmykBytes;
    auto page = NoisyPage(kWidth, kHeight, 6, 32);
    for (int y = kNoiseLines; y < kHeight; ++y)
    {
        std::copy_n(page.begin() + static_cast<std::ptrdiff_t>((kNoiseLines - 1) * lineBytes), lineBytes,
                    page.begin() + static_cast<std::ptrdiff_t>(y * lineBytes));
    }
    const Planes coded = EncodePage(page, kWidth, kHeight);
    const SinglePass recoded = RecodeAtChosenLevel(coded, kWidth, kHeight, TotalSize(coded) / 2);
    ASSERT_NE(recoded.level, kJakoNoLevel);
    const auto decoded = DecodePage(recoded.planes, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), page.size());
    EXPECT_NE(std::vector(decoded.begin(), decoded.begin() + kNoiseLines * lineBytes),
              std::vector(page.begin(), page.begin() + kNoiseLines * lineBytes));
    EXPECT_EQ(std::vector(decoded.begin() + kNoiseLines * lineBytes, decoded.end()),
              std::vector(page.begin() + kNoiseLines * lineBytes, page.end()));
    EXPECT_EQ(decoded, AlteredAtLevel(page, kWidth, kHeight, kJakoLevelThresholds[recoded.level]));
}

}  // namespace
}  // namespace jako::test

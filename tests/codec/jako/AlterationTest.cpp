// The block alteration on small windows whose outcome can be worked out by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "jako/JakoAlteration.h"

namespace jako::test
{
namespace
{

constexpr int kLeftMarginBytes = 32;
constexpr std::uint32_t kBlack = 0xFF000000u;  // K = 255 in byte 3
constexpr std::uint32_t kWhite = 0x00000000u;

// Four lines (the line above, then the triple) laid out as the re-coder lays them out: zero margins around.
class Window
{
public:
    Window(int width, int bytesPerPixel)
        : m_width(width),
          m_bytesPerPixel(bytesPerPixel),
          m_stride(static_cast<std::size_t>(width + kJakoMarginPixels) * bytesPerPixel),
          m_memory(m_stride * kJakoWindowLines, 0)
    {
        for (int line = 0; line < kJakoWindowLines; ++line)
        {
            lines[line] = m_memory.data() + m_stride * line + kLeftMarginBytes;
        }
    }

    void Set(int line, int x, std::uint32_t pixel)
    {
        for (int c = 0; c < m_bytesPerPixel; ++c)
        {
            lines[line][x * m_bytesPerPixel + c] = static_cast<std::uint8_t>(pixel >> (8 * c));
        }
    }

    std::uint32_t Get(int line, int x) const
    {
        std::uint32_t pixel = 0;
        for (int c = 0; c < m_bytesPerPixel; ++c)
        {
            pixel |= static_cast<std::uint32_t>(lines[line][x * m_bytesPerPixel + c]) << (8 * c);
        }
        return pixel;
    }

    // Sets the triple from rows of pixels.
    void SetTriple(const std::vector<std::vector<std::uint32_t>>& rows)
    {
        for (int row = 0; row < 3; ++row)
        {
            for (int x = 0; x < m_width; ++x)
            {
                Set(row + 1, x, rows[row][x]);
            }
        }
    }

    std::vector<std::vector<std::uint32_t>> Triple() const
    {
        std::vector<std::vector<std::uint32_t>> rows(3, std::vector<std::uint32_t>(m_width));
        for (int row = 0; row < 3; ++row)
        {
            for (int x = 0; x < m_width; ++x)
            {
                rows[row][x] = Get(row + 1, x);
            }
        }
        return rows;
    }

    // Nothing may be left right of the line, where the last block was completed.
    bool MarginsClear() const
    {
        for (int line = 0; line < kJakoWindowLines; ++line)
        {
            const std::uint8_t* start = m_memory.data() + m_stride * line;
            for (std::size_t i = 0; i < m_stride; ++i)
            {
                const bool inLine =
                    i >= kLeftMarginBytes && i < kLeftMarginBytes + static_cast<std::size_t>(m_width * m_bytesPerPixel);
                if (!inLine && start[i] != 0)
                {
                    return false;
                }
            }
        }
        return true;
    }

    std::uint8_t* lines[kJakoWindowLines] = {};

private:
    int m_width;
    int m_bytesPerPixel;
    std::size_t m_stride;
    std::vector<std::uint8_t> m_memory;
};

struct AlterationDeleter
{
    void operator()(JakoAlteration* a) const { JakoAlteration::Destroy(a); }
};
using AlterationPtr = std::unique_ptr<JakoAlteration, AlterationDeleter>;

AlterationPtr MakeAlteration(int width, int bytesPerPixel, int threshold, int skipMatching, bool ownLines = false)
{
    return AlterationPtr(JakoAlteration::Create(width, 3, bytesPerPixel, threshold, JakoDistanceMeasure::LargestRange,
                                                skipMatching, true, ownLines, JakoAllocator{}));
}

std::uint32_t Cmyk(int c, int m, int y, int k)
{
    return static_cast<std::uint32_t>(c) | static_cast<std::uint32_t>(m) << 8 | static_cast<std::uint32_t>(y) << 16 |
           static_cast<std::uint32_t>(k) << 24;
}

// Rows of one 3x3 block, given in block (column) order.
std::vector<std::vector<std::uint32_t>> FromColumnOrder(const std::uint32_t (&pixels)[9])
{
    std::vector<std::vector<std::uint32_t>> rows(3, std::vector<std::uint32_t>(3));
    for (int i = 0; i < 9; ++i)
    {
        rows[i % 3][i / 3] = pixels[i];
    }
    return rows;
}

TEST(JakoAlterationTest, UniformBlocksNeverChange)
{
    const struct
    {
        int bytesPerPixel;
        bool refitForm;
        int skipMatching;
    } kCases[] = {{4, false, 1}, {4, false, 0}, {4, true, 1}, {4, true, 0},
                  {1, false, 1}, {1, false, 0}, {1, true, 1}, {1, true, 0}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.bytesPerPixel << " bytes, refit " << c.refitForm << ", skip "
                                        << c.skipMatching);
        const std::uint32_t value = c.bytesPerPixel == 4 ? Cmyk(17, 99, 3, 200) : 77;
        const std::uint32_t above = c.bytesPerPixel == 4 ? Cmyk(1, 2, 3, 4) : 5;
        Window window(6, c.bytesPerPixel);
        for (int x = 0; x < 6; ++x)
        {
            window.Set(0, x, above);
        }
        window.SetTriple({std::vector<std::uint32_t>(6, value), std::vector<std::uint32_t>(6, value),
                          std::vector<std::uint32_t>(6, value)});
        auto alteration = MakeAlteration(6, c.bytesPerPixel, 32, c.skipMatching);
        alteration->Alter(window.lines, c.refitForm);
        EXPECT_EQ(window.Triple(), std::vector<std::vector<std::uint32_t>>(3, std::vector<std::uint32_t>(6, value)));
    }
}

TEST(JakoAlterationTest, MatchingBlockIsLeftAloneOnlyWhenSkipping)
{
    // Every pixel repeats the one above it, so the codec codes the block for nothing, though its colours lie far
    // apart.
    const std::vector<std::uint32_t> row = {Cmyk(200, 0, 0, 0), Cmyk(0, 200, 0, 0), Cmyk(0, 0, 200, 0)};
    for (int skip : {1, 0})
    {
        SCOPED_TRACE(skip);
        Window window(3, 4);
        for (int x = 0; x < 3; ++x)
        {
            window.Set(0, x, row[x]);
        }
        window.SetTriple({row, row, row});
        auto alteration = MakeAlteration(3, 4, 32, skip);
        alteration->Alter(window.lines, false);
        if (skip == 1)
        {
            EXPECT_EQ(window.Triple(), (std::vector<std::vector<std::uint32_t>>{row, row, row}));
            EXPECT_EQ(alteration->blockValues[0], kJakoMatchingValue);
            EXPECT_EQ(alteration->rateControl->histogram[kJakoMatchingValue], 1u);
        }
        else
        {
            EXPECT_NE(window.Triple(), (std::vector<std::vector<std::uint32_t>>{row, row, row}));
            EXPECT_EQ(alteration->blockValues[0], 200);
            EXPECT_EQ(alteration->rateControl->histogram[200], 1u);
        }
    }
}

TEST(JakoAlterationTest, ThePageIsFlatOnlyWhenEveryBlockLeftIsOfOneColour)
{
    // Three colours that repeat down the block: it matches its neighbours, and lies 200 apart.
    const std::vector<std::uint32_t> row = {Cmyk(200, 0, 0, 0), Cmyk(0, 200, 0, 0), Cmyk(0, 0, 200, 0)};
    const struct
    {
        bool uniform;
        bool refitForm;
        int threshold;
        int skipMatching;
        bool flat;
    } kCases[] = {
        {true, false, 32, 1, true},    // one colour stays one colour
        {false, false, 32, 1, false},  // left alone as it matches
        {false, false, 32, 0, false},  // split into two colours
        {false, false, 255, 0, true},  // flattened
        {false, true, 32, 0, false},   // beyond the refit's threshold
        {false, true, 255, 1, false},  // left alone as it matches
        {false, true, 255, 0, true},   // flattened
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "uniform " << c.uniform << ", refit " << c.refitForm << ", threshold "
                                        << c.threshold << ", skip " << c.skipMatching);
        const std::vector<std::uint32_t> line = c.uniform ? std::vector<std::uint32_t>(3, row[0]) : row;
        Window window(3, 4);
        for (int x = 0; x < 3; ++x)
        {
            window.Set(0, x, line[x]);
        }
        window.SetTriple({line, line, line});
        auto alteration = MakeAlteration(3, 4, 32, c.skipMatching);
        alteration->SetThreshold(c.threshold, c.skipMatching);
        alteration->Alter(window.lines, c.refitForm);
        EXPECT_EQ(alteration->everyBlockFlat, c.flat);
        // Setting a threshold starts a new page.
        alteration->SetThreshold(c.threshold, c.skipMatching);
        EXPECT_TRUE(alteration->everyBlockFlat);
    }
}

TEST(JakoAlterationTest, MatchingIsJudgedOnThePageAsDecoded)
{
    // Block 1 matches only through its first column, which repeats the last column of block 0. Block 0 is split
    // first and that column changes, but block 1 was judged before, on the decoded page, and stays.
    const std::vector<std::uint32_t> above = {250, 250, 250, 250, 200, 120};
    const std::vector<std::uint32_t> row = {10, 100, 60, 60, 120, 200};
    Window window(6, 1);
    for (int x = 0; x < 6; ++x)
    {
        window.Set(0, x, above[x]);
    }
    window.SetTriple({row, row, row});
    auto alteration = MakeAlteration(6, 1, 32, 1);
    alteration->Alter(window.lines, false);
    const auto after = window.Triple();
    EXPECT_EQ(after[0][2], 80u);  // block 0: 10 below the mean 57, 100 and 60 above it, coloured 80
    EXPECT_EQ(std::vector<std::uint32_t>(after[0].begin() + 3, after[0].end()),
              (std::vector<std::uint32_t>{60, 120, 200}));
    EXPECT_EQ(alteration->blockValues[1], kJakoMatchingValue);
}

TEST(JakoAlterationTest, BlocksOfOneColourMatchOnlyWhereTheirNeighboursDo)
{
    // Paper in five blocks: 0 and 1 lie under paper; block 2 holds a dot of ink and ends in grey on its first line;
    // blocks 3 and 4 lie under ink. Block 3 sees ink to its left and above, so it does not match; block 4 matches
    // through the paper of block 3 to its left.
    constexpr int kWidth = 15;
    for (int skip : {1, 0})
    {
        SCOPED_TRACE(skip);
        Window window(kWidth, 4);
        for (int x = 0; x < kWidth; ++x)
        {
            window.Set(0, x, x < 8 ? kWhite : kBlack);
        }
        std::vector<std::vector<std::uint32_t>> rows(3, std::vector<std::uint32_t>(kWidth, kWhite));
        rows[1][7] = Cmyk(0, 0, 0, 20);
        rows[0][8] = Cmyk(0, 0, 0, 200);
        window.SetTriple(rows);
        auto alteration = MakeAlteration(kWidth, 4, 32, skip);
        alteration->Alter(window.lines, false);
        const auto after = window.Triple();
        for (int x = 9; x < kWidth; ++x)
        {
            EXPECT_EQ(after[0][x], kWhite) << x;
        }
        const std::uint8_t paper = skip ? kJakoMatchingValue : kJakoBucketValue;
        const std::vector<std::uint8_t> expected = {paper, paper, 200, kJakoBucketValue, paper};
        EXPECT_EQ(std::vector<std::uint8_t>(alteration->blockValues, alteration->blockValues + 5), expected);
        EXPECT_EQ(alteration->rateControl->histogram[kJakoMatchingValue], skip ? 3u : 0u);
        EXPECT_EQ(alteration->rateControl->histogram[kJakoBucketValue], skip ? 1u : 4u);
        for (int b : {0, 1, 3, 4})
        {
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_EQ(alteration->blockMeans[b * 4 + c], 0) << b;
            }
        }
    }
}

TEST(JakoAlterationTest, BlockWithinThresholdIsFlattenedToItsRoundedMean)
{
    // Channel 0 ranges over 20..40 (distance 20, across two buckets of 32), the others are constant.
    const std::uint32_t pixels[9] = {Cmyk(20, 5, 0, 9), Cmyk(22, 5, 0, 9), Cmyk(24, 5, 0, 9),
                                     Cmyk(26, 5, 0, 9), Cmyk(28, 5, 0, 9), Cmyk(30, 5, 0, 9),
                                     Cmyk(32, 5, 0, 9), Cmyk(35, 5, 0, 9), Cmyk(40, 5, 0, 9)};
    Window window(3, 4);
    window.SetTriple(FromColumnOrder(pixels));
    auto alteration = MakeAlteration(3, 4, 32, 0);
    alteration->Alter(window.lines, false);
    // (20 + 22 + ... + 40 + 4) / 9 = 261 / 9 = 29.
    const std::uint32_t mean = Cmyk(29, 5, 0, 9);
    EXPECT_EQ(window.Triple(), std::vector<std::vector<std::uint32_t>>(3, std::vector<std::uint32_t>(3, mean)));
    EXPECT_EQ(alteration->blockValues[0], 20);
    EXPECT_EQ(alteration->rateControl->histogram[20], 1u);
}

TEST(JakoAlterationTest, DistanceAndMeanHoldAtTheEndsOfEveryChannel)
{
    // Each channel's least and greatest values, and its sum, are taken apart from the others': a channel that runs
    // from 0 to 255 must not lend to or borrow from its neighbours.
    const struct
    {
        std::uint32_t low, high;  // the block is four pixels of low, then five of high
        int value;                // its distance; 0 when the channels lie in one bucket
        std::uint32_t mean;       // after flattening, when the value is within the threshold
    } kCases[] = {
        {Cmyk(0, 7, 7, 7), Cmyk(255, 7, 7, 7), 255, 0},
        {Cmyk(7, 0, 7, 7), Cmyk(7, 255, 7, 7), 255, 0},
        {Cmyk(7, 7, 0, 7), Cmyk(7, 7, 255, 7), 255, 0},
        {Cmyk(7, 7, 7, 0), Cmyk(7, 7, 7, 255), 255, 0},
        {Cmyk(255, 0, 255, 0), Cmyk(0, 255, 0, 255), 255, 0},
        {Cmyk(0, 100, 255, 0), Cmyk(10, 255, 255, 0), 155, 0},
        // (4 x 250 + 5 x 255 + 4) / 9 = 253 and (4 x 20 + 5 x 40 + 4) / 9 = 31.
        {Cmyk(250, 20, 255, 255), Cmyk(255, 40, 255, 255), 20, Cmyk(253, 31, 255, 255)},
        {Cmyk(255, 255, 255, 224), Cmyk(255, 255, 255, 255), 0, Cmyk(255, 255, 255, 241)},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.low << " to " << c.high);
        std::uint32_t pixels[9];
        for (int i = 0; i < 9; ++i)
        {
            pixels[i] = i < 4 ? c.low : c.high;
        }
        Window window(3, 4);
        window.SetTriple(FromColumnOrder(pixels));
        auto alteration = MakeAlteration(3, 4, 32, 0);
        alteration->Alter(window.lines, false);
        EXPECT_EQ(alteration->blockValues[0], c.value);
        if (c.value <= 32)
        {
            EXPECT_EQ(window.Get(1, 0), c.mean);
            EXPECT_EQ(window.Get(3, 2), c.mean);
        }
    }
}

TEST(JakoAlterationTest, WideBlockKeepsTwoColours)
{
    // Four black dots on white with a little noise: the dots stay black and the paper white.
    const std::uint32_t pixels[9] = {kBlack, Cmyk(0, 0, 0, 2),   Cmyk(1, 0, 0, 0), Cmyk(0, 0, 0, 253), kWhite,
                                     kWhite, Cmyk(0, 0, 0, 250), kWhite,           Cmyk(0, 0, 0, 255)};
    Window window(3, 4);
    window.SetTriple(FromColumnOrder(pixels));
    auto alteration = MakeAlteration(3, 4, 32, 0);
    alteration->Alter(window.lines, false);
    // Upper group: 255, 253, 250, 255 -> (1013 + 2) / 4 = 253; lower: channel 0 (1 + 2) / 5 = 0, K (2 + 2) / 5 = 0.
    const std::uint32_t ink = Cmyk(0, 0, 0, 253);
    const std::uint32_t expected[9] = {ink, kWhite, kWhite, ink, kWhite, kWhite, ink, kWhite, ink};
    EXPECT_EQ(window.Triple(), FromColumnOrder(expected));
}

TEST(JakoAlterationTest, OneSidedSplitFallsBackToTheFirstFarthestPair)
{
    // Channels 0 and 1 run against each other, so the projection on the block's max-min axis leaves every pixel
    // on the lower side. Three pairs lie 10 apart; the first in block order, (b, c), sets the axis, which puts d
    // with the lower group. The pair (b, a) would have put d with b.
    const std::uint32_t a = Cmyk(10, 0, 0, 0);
    const std::uint32_t b = Cmyk(0, 10, 0, 0);
    const std::uint32_t c = Cmyk(0, 0, 0, 0);
    const std::uint32_t d = Cmyk(4, 5, 0, 0);
    const std::uint32_t pixels[9] = {b, c, a, d, c, c, c, c, c};
    Window window(3, 4);
    window.SetTriple(FromColumnOrder(pixels));
    auto alteration = MakeAlteration(3, 4, 4, 0);
    alteration->Alter(window.lines, false);
    // Lower group: c six times, a and d: channel 0 (10 + 4 + 4) / 8 = 2, channel 1 (5 + 4) / 8 = 1.
    const std::uint32_t lower = Cmyk(2, 1, 0, 0);
    const std::uint32_t expected[9] = {b, lower, lower, lower, lower, lower, lower, lower, lower};
    EXPECT_EQ(window.Triple(), FromColumnOrder(expected));
}

TEST(JakoAlterationTest, KeptChannelAndLeftMarginAreNeverWritten)
{
    const struct
    {
        bool keepFirst;
        int marginBytes;
    } kCases[] = {{true, 0}, {false, 12}, {true, 12}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "keep first " << c.keepFirst << ", margin " << c.marginBytes);
        constexpr int kWidth = 9;
        Window window(kWidth, 4);
        std::vector<std::vector<std::uint32_t>> rows(3, std::vector<std::uint32_t>(kWidth));
        for (int row = 0; row < 3; ++row)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                // Channel 0 varies widely, channels 1 and 2 a little, channel 3 not at all.
                rows[row][x] = Cmyk((row * 97 + x * 31) % 256, 40 + (row + x) % 5, 7 + x % 3, 60);
            }
        }
        window.SetTriple(rows);
        auto alteration = MakeAlteration(kWidth, 4, 32, 0);
        if (c.keepFirst)
        {
            alteration->SetChannelRule(JakoChannelRule::KeepFirst);
        }
        alteration->SetLeftMargin(c.marginBytes);
        alteration->Alter(window.lines, false);
        const auto after = window.Triple();
        // 12 bytes are 3 pixels: the first block stays as it was.
        const int untouchedColumns = (c.marginBytes + 3) / 4;
        bool altered = false;
        for (int row = 0; row < 3; ++row)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                if (x < untouchedColumns)
                {
                    EXPECT_EQ(after[row][x], rows[row][x]) << row << "," << x;
                }
                if (c.keepFirst)
                {
                    EXPECT_EQ(after[row][x] & 0xFF, rows[row][x] & 0xFF) << row << "," << x;
                }
                altered = altered || after[row][x] != rows[row][x];
            }
        }
        EXPECT_TRUE(altered);
    }
}

TEST(JakoAlterationTest, NarrowLinesRepeatTheirLastPixelAndLeaveNothingBehind)
{
    // Width 1 and 2, one-byte pixels: the block is completed with copies of the last column, which count in the
    // mean, and are cleared again afterwards.
    const struct
    {
        int width;
        std::vector<std::uint32_t> row;
        std::uint32_t mean;
    } kCases[] = {{1, {10}, 10}, {2, {10, 22}, 18}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.width);
        Window window(c.width, 1);
        for (int x = 0; x < c.width; ++x)
        {
            window.Set(0, x, 200);
        }
        window.SetTriple({c.row, c.row, c.row});
        auto alteration = MakeAlteration(c.width, 1, 32, 0);
        alteration->Alter(window.lines, false);
        EXPECT_EQ(window.Triple(),
                  std::vector<std::vector<std::uint32_t>>(3, std::vector<std::uint32_t>(c.width, c.mean)));
        EXPECT_TRUE(window.MarginsClear());
    }
}

TEST(JakoAlterationTest, RealterFlattensWithinTheNewThresholdToTheUnalteredMean)
{
    // Block 0 has nine different pixels and distance 50: split at 32, flattened at 58. Blocks 1 and 2 repeat the
    // line above and stay as they are at both.
    constexpr int kWidth = 9;
    Window window(kWidth, 1);
    const std::vector<std::uint32_t> above = {0, 0, 0, 7, 8, 9, 60, 60, 60};
    for (int x = 0; x < kWidth; ++x)
    {
        window.Set(0, x, above[x]);
    }
    window.SetTriple({{100, 110, 120, 7, 8, 9, 60, 60, 60},
                      {130, 140, 150, 7, 8, 9, 60, 60, 60},
                      {145, 135, 105, 7, 8, 9, 60, 60, 60}});
    auto alteration = MakeAlteration(kWidth, 1, 32, 1);
    alteration->Alter(window.lines, false);
    const auto altered = window.Triple();
    // Mean 126: the lower group (100, 110, 120, 105) becomes 109, the upper one 140.
    EXPECT_EQ(altered[0][0], 109u);
    EXPECT_EQ(altered[1][0], 140u);
    ASSERT_EQ(alteration->blockValues[0], 50);
    ASSERT_EQ(alteration->blockValues[1], kJakoMatchingValue);
    alteration->Realter(window.lines, 58);
    const auto realtered = window.Triple();
    for (int row = 0; row < 3; ++row)
    {
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(realtered[row][x], 126u);
        }
        for (int x = 3; x < kWidth; ++x)
        {
            EXPECT_EQ(realtered[row][x], altered[row][x]);
        }
    }
    EXPECT_EQ(alteration->blockValues[0], kJakoBucketValue);
    EXPECT_EQ(alteration->linesAltered, 3);
}

TEST(JakoAlterationTest, OneByteSplitAndTheRefitLimit)
{
    // Distance 21 is above 16. Pixels at or below the mean (110) form the lower group, coloured 109; the 121 stays.
    // Once a refit has run, the two colours, 12 apart, are within the threshold and the block is flattened instead.
    const std::uint32_t pixels[9] = {100, 110, 110, 110, 110, 110, 110, 110, 121};
    const std::uint32_t split[9] = {109, 109, 109, 109, 109, 109, 109, 109, 121};
    for (bool afterRefit : {false, true})
    {
        SCOPED_TRACE(afterRefit);
        Window window(3, 1);
        window.SetTriple(FromColumnOrder(pixels));
        auto alteration = MakeAlteration(3, 1, 16, 0);
        alteration->refitMode = afterRefit ? 1 : 0;
        alteration->Alter(window.lines, false);
        if (afterRefit)
        {
            EXPECT_EQ(window.Triple(), std::vector<std::vector<std::uint32_t>>(3, std::vector<std::uint32_t>(3, 110)));
        }
        else
        {
            EXPECT_EQ(window.Triple(), FromColumnOrder(split));
        }
    }
}

TEST(JakoAlterationTest, RefitFormFlattensWithinTheThresholdAndLeavesTheRest)
{
    // Block 0 lies in one bucket (distance 20), block 1 has distance 120: at 32 the first is flattened and the
    // second left as it is, where the normal form would have split it.
    const std::vector<std::uint32_t> row1 = {10, 20, 30, 0, 120, 0};
    const std::vector<std::uint32_t> row2 = {20, 30, 20, 120, 0, 120};
    Window window(6, 1);
    window.SetTriple({row1, row2, row1});
    auto alteration = MakeAlteration(6, 1, 32, 0);
    alteration->Alter(window.lines, true);
    const auto after = window.Triple();
    for (int row = 0; row < 3; ++row)
    {
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(after[row][x], 21u);  // (190 + 4) / 9
        }
    }
    EXPECT_EQ(after[0][3], 0u);
    EXPECT_EQ(after[1][3], 120u);
    EXPECT_EQ(alteration->refitMode, 1);
    EXPECT_EQ(alteration->rateControl->histogram[20], 0u);
}

// --- standalone use: lines through callbacks

struct LinePipe
{
    std::vector<std::vector<std::uint8_t>> in;
    std::size_t next = 0;
    std::vector<std::vector<std::uint8_t>> out;
    int failReadAt = -1;

    static std::int32_t Read(std::uint8_t* line, std::int32_t count, void* user)
    {
        auto& pipe = *static_cast<LinePipe*>(user);
        if (static_cast<int>(pipe.next) == pipe.failReadAt || pipe.next >= pipe.in.size())
        {
            return 0;
        }
        std::copy(pipe.in[pipe.next].begin(), pipe.in[pipe.next].end(), line);
        ++pipe.next;
        return count;
    }

    static std::int32_t Write(std::uint8_t* line, std::int32_t count, void* user)
    {
        static_cast<LinePipe*>(user)->out.emplace_back(line, line + count);
        return count;
    }
};

TEST(JakoAlterationTest, StandaloneTriplesReadAlterAndWriteThePage)
{
    constexpr int kWidth = 4;
    constexpr int kHeight = 4;  // a second, partial triple
    auto alteration = AlterationPtr(JakoAlteration::Create(kWidth, kHeight, 1, 32, JakoDistanceMeasure::LargestRange, 0,
                                                           false, true, JakoAllocator{}));
    LinePipe pipe;
    pipe.in = {{10, 12, 14, 200}, {11, 13, 15, 0}, {12, 14, 16, 200}, {50, 52, 54, 56}};
    alteration->SetReader(LinePipe::Read, &pipe);
    alteration->SetWriter(LinePipe::Write, &pipe);
    alteration->ProcessTriple();
    alteration->ProcessTriple();
    ASSERT_EQ(alteration->status, 0);
    ASSERT_EQ(pipe.out.size(), 4u);  // lines below the page are not written
    EXPECT_EQ(pipe.out[0][0], 13);   // block 0 lies in one bucket: flattened to (117 + 4) / 9
    EXPECT_EQ(pipe.out[1][3], 0);    // block 1, 200 over 0, keeps its two colours
    EXPECT_EQ(alteration->linesAltered, kHeight);

    // The last triple again, at a threshold that flattens its wider blocks too: only its one real line comes out.
    alteration->RewriteTriple(200);
    EXPECT_EQ(pipe.out.size(), 5u);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    alteration->PrintHistogram(file);
    std::rewind(file);
    char first[32] = {};
    ASSERT_NE(std::fgets(first, sizeof first, file), nullptr);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_STREQ(first, "255,0\n");
}

TEST(JakoAlterationTest, StandaloneShortReadStopsTheTriple)
{
    auto alteration = AlterationPtr(
        JakoAlteration::Create(3, 3, 1, 32, JakoDistanceMeasure::LargestRange, 0, false, true, JakoAllocator{}));
    LinePipe pipe;
    pipe.in = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    pipe.failReadAt = 1;
    alteration->SetReader(LinePipe::Read, &pipe);
    alteration->SetWriter(LinePipe::Write, &pipe);
    alteration->ProcessTriple();
    EXPECT_EQ(alteration->status, kJakoAlterationReadFailed);
    EXPECT_TRUE(pipe.out.empty());
    EXPECT_EQ(alteration->linesAltered, 0);
}

}  // namespace
}  // namespace jako::test

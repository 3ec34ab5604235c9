/*
 * Checks the built-in colour table, first as raw grid data and then through the transform that
 * uses it. The grid tests read one shared table, built on first use, and unpack its words into
 * four ink values; they pin the corners, then walk the grey axis, the paths towards the hue
 * corners and finally the pairs of neighbouring points. The last test makes the table's provider
 * current, sets up a transform and converts a synthetic image line by line, checking the ink down
 * each column. It can also draw the result as a picture when an environment variable names a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ColourSweep.h"
#include "imaging/CST/Cst.h"
#include "imaging/CST/CstLine.h"
#include "rasterfilter/CstConfiguration.h"
#include "rasterfilter/DefaultDlutParameter.h"
#include "rasterfilter/RasDlutParameterBridge.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/OutputColorData.h"

namespace
{

using base::imaging::DlutTable;
namespace printschema = base::xps::printschema;

struct Cmyk
{
    int c, m, y, k;
    bool operator==(const Cmyk&) const = default;
};

// C sits in the top byte and K in the lowest: 0x00FEFF00 gives c 0, m 254, y 255, k 0, which is
// the built-in red corner.
Cmyk Unpack(std::uint32_t word)
{
    return {static_cast<int>(word >> 24), static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
            static_cast<int>(word & 0xFF)};
}

// The grid is addressed blue first, then green, then red, so At(table, 0, 0, kLast) is pure red.
Cmyk At(const DlutTable& table, std::size_t b, std::size_t g, std::size_t r)
{
    return Unpack(table.grid[DlutTable::GridIndex(b, g, r)]);
}

const DlutTable& Table()
{
    // Static, so that the table reference handed out stays good after the call; the tests here
    // share the one object.
    static const teskrender::rasterfilter::DefaultDlutParameter parameter;
    return *parameter.GetTable();
}

constexpr std::size_t kLast = DlutTable::kGridPoints - 1;

TEST(DefaultDlutParameter, HoldsThePrintersCornersAndMidGrey)
{
    const struct
    {
        std::size_t b, g, r;
        Cmyk ink;
    } kRows[] = {
        {0, 0, 0, {0, 0, 0, 255}},         {kLast, kLast, kLast, {0, 0, 0, 0}}, {8, 8, 8, {0, 0, 0, 134}},
        {0, 0, kLast, {0, 254, 255, 0}},   {0, kLast, 0, {202, 0, 232, 0}},     {kLast, 0, 0, {255, 184, 0, 0}},
        {0, kLast, kLast, {0, 0, 254, 0}}, {kLast, 0, kLast, {0, 255, 0, 0}},   {kLast, kLast, 0, {217, 0, 54, 0}},
    };
    for (const auto& row : kRows)
    {
        EXPECT_EQ(At(Table(), row.b, row.g, row.r), row.ink) << row.b << "," << row.g << "," << row.r;
    }
    // Identity curves leave a channel value as it is, so the grid alone decides the ink.
    for (const auto& curve : Table().curves)
    {
        for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
        {
            ASSERT_EQ(curve[value], value);
        }
    }
}

TEST(DefaultDlutParameter, GreysTakeBlackAloneAndDarkenSteadily)
{
    // One above the largest ink value, so that black's own 255 passes the strict comparison at p =
    // 0.
    int previousBlack = 256;
    for (std::size_t p = 0; p <= kLast; ++p)
    {
        const Cmyk ink = At(Table(), p, p, p);
        EXPECT_EQ(ink.c + ink.m + ink.y, 0) << p;
        EXPECT_LT(ink.k, previousBlack) << p;
        previousBlack = ink.k;
    }
}

// From black and from white towards each of the six hue corners, every ink moves one way only, and no step
// between neighbouring grid points jumps.
TEST(DefaultDlutParameter, RunsMonotonicallyAndWithoutJumpsTowardsEachCorner)
{
    // A full ink change spread over 16 points is about 16 a step; dark colours take their colour inks in faster,
    // about twice that at the first step from black.
    constexpr int kMaxStep = 32;
    // Each entry holds one bit for blue, green and red, a set bit meaning full light: {0, 0, 1} is
    // red and {1, 1, 0} is cyan.
    const std::array<std::array<std::size_t, 3>, 6> kCorners{
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}};
    for (const auto& corner : kCorners)
    {
        for (const bool fromWhite : {false, true})
        {
            // The sign of each ink's latest change on this path, 0 until it has moved. Steps
            // without a change leave it alone, so a flat stretch cannot hide a reversal.
            std::array<int, 4> direction{};
            Cmyk previous = fromWhite ? At(Table(), kLast, kLast, kLast) : At(Table(), 0, 0, 0);
            for (std::size_t step = 1; step <= kLast; ++step)
            {
                // From black the set axes climb and the others stay at 0; from white the set axes
                // stay at kLast and the others fall. For red at step 3 that is (0, 0, 3) or (kLast
                // - 3, kLast - 3, kLast). Both walks reach the corner itself at step kLast.
                auto axis = [&](std::size_t bit)
                { return fromWhite ? (bit ? kLast : kLast - step) : (bit ? step : 0); };
                const Cmyk ink = At(Table(), axis(corner[0]), axis(corner[1]), axis(corner[2]));
                const std::array<int, 4> deltas{ink.c - previous.c, ink.m - previous.m, ink.y - previous.y,
                                                ink.k - previous.k};
                for (std::size_t channel = 0; channel < 4; ++channel)
                {
                    EXPECT_LE(std::abs(deltas[channel]), kMaxStep) << "step " << step << " channel " << channel;
                    if (deltas[channel] != 0)
                    {
                        const int sign = deltas[channel] > 0 ? 1 : -1;
                        // A direction still at 0 passes, since -sign is 1 or -1; afterwards only a
                        // change the other way fails.
                        EXPECT_NE(direction[channel], -sign) << "step " << step << " channel " << channel;
                        direction[channel] = sign;
                    }
                }
                previous = ink;
            }
        }
    }
}

TEST(DefaultDlutParameter, NeighbouringGridPointsNeverJump)
{
    constexpr int kMaxStep = 32;
    for (std::size_t b = 0; b <= kLast; ++b)
    {
        for (std::size_t g = 0; g <= kLast; ++g)
        {
            for (std::size_t r = 0; r <= kLast; ++r)
            {
                const Cmyk here = At(Table(), b, g, r);
                // Only the next point on each axis is collected, because the pair with the
                // previous point was compared from that point. Points on the far faces have fewer
                // neighbours, and the last one has none.
                std::vector<Cmyk> neighbours;
                if (b < kLast)
                {
                    neighbours.push_back(At(Table(), b + 1, g, r));
                }
                if (g < kLast)
                {
                    neighbours.push_back(At(Table(), b, g + 1, r));
                }
                if (r < kLast)
                {
                    neighbours.push_back(At(Table(), b, g, r + 1));
                }
                for (const Cmyk& next : neighbours)
                {
                    ASSERT_LE(std::abs(next.c - here.c), kMaxStep) << b << "," << g << "," << r;
                    ASSERT_LE(std::abs(next.m - here.m), kMaxStep) << b << "," << g << "," << r;
                    ASSERT_LE(std::abs(next.y - here.y), kMaxStep) << b << "," << g << "," << r;
                    ASSERT_LE(std::abs(next.k - here.k), kMaxStep) << b << "," << g << "," << r;
                }
            }
        }
    }
}

// The sweep through the colour transform with the built-in table: white stays paper, and each column grows in
// ink from the white top to the black bottom. With TESK_COLOUR_SWEEP_PNG set, the simulated print and the four
// separations are written there as one PNG, to be looked at.
TEST(DefaultDlutParameter, SweepPrintsThroughTheTransform)
{
    constexpr std::uint32_t kWidth = 256;
    constexpr std::uint32_t kHeight = 96;
    const test::colour::Sweep sweep = test::colour::MakeHueLightnessSweep(kWidth, kHeight);

    teskrender::CstConfiguration configuration;
    configuration.Configure(printschema::IcmModeData(0, printschema::IcmModeSchema::ZqAcct),
                            printschema::OutputColorData(0, printschema::OutputColorSchema::Color),
                            printschema::DlutContentTypeData(0, 0, 0, 0, 0));
    teskrender::rasterfilter::RasDlutParameterBridge bridge;
    // Made current before SetUp, because setting up is when the transform fetches its table from
    // the provider.
    base::imaging::cst::DlutParameterBridge::SetInstance(&bridge);
    base::imaging::cst::Cst cst(&configuration);
    cst.SetUp();

    std::vector<std::uint8_t> cmyk(std::size_t{kWidth} * kHeight * 4);
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        const base::imaging::cst::CstInterleavedLine in(&sweep.bgra[std::size_t{y} * kWidth * 4], 4, kWidth);
        const base::imaging::cst::CstInterleavedLine out(&cmyk[std::size_t{y} * kWidth * 4], 4, kWidth);
        cst.Transform(in.Get(), out.Get());
    }

    auto inkAt = [&](std::uint32_t x, std::uint32_t y)
    {
        const std::uint8_t* p = &cmyk[(std::size_t{y} * kWidth + x) * 4];
        return Cmyk{p[0], p[1], p[2], p[3]};
    };
    for (std::uint32_t x = 0; x < kWidth; ++x)
    {
        EXPECT_EQ(inkAt(x, 0), (Cmyk{0, 0, 0, 0})) << x;
        EXPECT_EQ(inkAt(x, kHeight - 1), (Cmyk{0, 0, 0, 255})) << x;
        // The light that the print sends back, summed over red, green and blue, falls down every column.
        constexpr int kRoundingSlack = 3;
        int previousLight = 3 * 255 * 255 + kRoundingSlack;
        for (std::uint32_t y = 0; y < kHeight; ++y)
        {
            const Cmyk ink = inkAt(x, y);
            // Colour light scaled by what black lets through: bare paper gives 765 * 255 = 195075,
            // full black 0. One unit of colour ink changes this by at most 255 and one of black by
            // at most 765, so the slack below forgives three units of colour or one of black
            // between rows.
            const int light = (3 * 255 - ink.c - ink.m - ink.y) * (255 - ink.k);
            ASSERT_LE(light, previousLight + kRoundingSlack * 255) << x << "," << y;
            previousLight = light;
        }
    }

    const char* pPath = std::getenv("TESK_COLOUR_SWEEP_PNG");
    if (pPath == nullptr || *pPath == '\0')
    {
        return;
    }
    // Top: the input; then the simulated print; below, the C, M, Y and K separations as grey.
    const std::uint32_t panels = 6;
    std::vector<std::uint8_t> rgb(std::size_t{kWidth} * kHeight * panels * 3);
    auto put = [&](std::uint32_t panel, std::uint32_t x, std::uint32_t y, int r, int g, int b)
    {
        std::uint8_t* p = &rgb[((std::size_t{panel} * kHeight + y) * kWidth + x) * 3];
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
    };
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        for (std::uint32_t x = 0; x < kWidth; ++x)
        {
            const std::uint8_t* pIn = &sweep.bgra[(std::size_t{y} * kWidth + x) * 4];
            put(0, x, y, pIn[2], pIn[1], pIn[0]);
            const Cmyk ink = inkAt(x, y);
            const int paper = 255 - ink.k;
            // Each ink takes away its complementary light and black dims all three: c 0 with k 134
            // leaves 255 * 121 / 255 = 121 of red.
            put(1, x, y, (255 - ink.c) * paper / 255, (255 - ink.m) * paper / 255, (255 - ink.y) * paper / 255);
            const int separations[] = {ink.c, ink.m, ink.y, ink.k};
            for (std::uint32_t plane = 0; plane < 4; ++plane)
            {
                // Inverted, so that full ink shows as black and no ink as white.
                const int light = 255 - separations[plane];
                put(2 + plane, x, y, light, light, light);
            }
        }
    }
    test::colour::WriteRgbPng(pPath, kWidth, kHeight * panels, rgb);
}

}  // namespace

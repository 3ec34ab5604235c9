#include "imaging/CST/CstConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/CST/CstLine.h"
#include "imaging/CST/CstState.h"

namespace
{

using namespace base::imaging::cst;
using base::imaging::DlutTable;

using Pixel = std::array<std::uint8_t, 4>;  // B, G, R, A in; C, M, Y, K out

CstState StateFor(std::uint16_t mode, const DlutTable* pTable)
{
    CstState state{};
    state.mode = mode;
    for (std::size_t plane = 0; plane < kCstPlaneCount; ++plane)
    {
        state.flags[plane] = pTable == nullptr ? kCstFlagNoDlut : 0;
        state.pDlut[plane] = pTable;
    }
    return state;
}

// Converts interleaved BGRA pixels; K output gives the byte in element 0.
std::vector<Pixel> Convert(const CstState& state, const std::vector<Pixel>& pixels)
{
    const std::uint16_t outBytes = state.mode == kCstModeK ? 1 : 4;
    std::vector<std::uint8_t> in(pixels.size() * 4);
    std::memcpy(in.data(), pixels.data(), in.size());
    std::vector<std::uint8_t> out(pixels.size() * outBytes);
    const auto count = static_cast<std::uint32_t>(pixels.size());
    const CstInterleavedLine inLine(in.data(), 4, count);
    const CstInterleavedLine outLine(out.data(), outBytes, count);
    Cst_ConvertLine(&state, inLine.Get(), outLine.Get());
    std::vector<Pixel> result(pixels.size());
    for (std::size_t index = 0; index < pixels.size(); ++index)
    {
        std::memcpy(result[index].data(), out.data() + index * outBytes, outBytes);
    }
    return result;
}

Pixel ConvertOne(const CstState& state, Pixel pixel)
{
    return Convert(state, {pixel})[0];
}

// A grid that is linear along each axis, with its own slope per channel, so that every channel shows which
// axis it follows: C 15b, M 15g, Y 15r, K 3b + 5g + 7r.
std::unique_ptr<DlutTable> LinearTable()
{
    auto pTable = std::make_unique<DlutTable>();
    for (auto& curve : pTable->curves)
    {
        for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
        {
            curve[value] = static_cast<std::uint8_t>(value);
        }
    }
    for (int b = 0; b < 17; ++b)
    {
        for (int g = 0; g < 17; ++g)
        {
            for (int r = 0; r < 17; ++r)
            {
                pTable->grid[DlutTable::GridIndex(b, g, r)] = DlutTable::PackCmyk(
                    static_cast<std::uint8_t>(15 * b), static_cast<std::uint8_t>(15 * g),
                    static_cast<std::uint8_t>(15 * r), static_cast<std::uint8_t>(3 * b + 5 * g + 7 * r));
            }
        }
    }
    return pTable;
}

TEST(CstConvertTest, CompositesOverWhiteByAlpha)
{
    struct Case
    {
        std::uint8_t c, a, expected;
    };
    const Case kCases[] = {{0, 128, 127},  {100, 200, 133}, {0, 254, 1},  {0, 1, 254},
                           {255, 77, 255}, {255, 0, 255},   {13, 0, 255}, {13, 255, 13}};
    for (const Case& testCase : kCases)
    {
        EXPECT_EQ(Cst_Composite(testCase.c, testCase.a), testCase.expected)
            << int{testCase.c} << " alpha " << int{testCase.a};
    }
}

TEST(CstConvertTest, BlackExtractionWithoutTable)
{
    const CstState state = StateFor(kCstModeCmyk, nullptr);
    struct Case
    {
        Pixel bgra, cmyk;
    };
    const Case kCases[] = {
        {{0, 0, 0, 255}, {0, 0, 0, 255}},         {{0, 0, 255, 255}, {0, 255, 255, 0}},
        {{255, 255, 255, 255}, {0, 0, 0, 0}},     {{17, 99, 3, 0}, {0, 0, 0, 0}},
        {{50, 100, 150, 255}, {0, 50, 100, 105}}, {{50, 100, 150, 128}, {0, 25, 50, 53}},
    };
    for (const Case& testCase : kCases)
    {
        EXPECT_EQ(ConvertOne(state, testCase.bgra), testCase.cmyk);
    }
}

TEST(CstConvertTest, GreyIsInvertedWeightedSum)
{
    const CstState state = StateFor(kCstModeK, nullptr);
    struct Case
    {
        Pixel bgra;
        std::uint8_t k;
    };
    const Case kCases[] = {{{0, 0, 0, 255}, 255},      {{255, 255, 255, 255}, 0}, {{9, 9, 9, 0}, 0},
                           {{0, 0, 255, 255}, 179},    {{255, 0, 0, 255}, 228},   {{0, 255, 0, 255}, 105},
                           {{50, 100, 150, 255}, 146}, {{50, 100, 150, 128}, 74}};
    for (const Case& testCase : kCases)
    {
        EXPECT_EQ(ConvertOne(state, testCase.bgra)[0], testCase.k);
    }
    // The table switch plays no part in K output.
    const auto pTable = LinearTable();
    EXPECT_EQ(ConvertOne(StateFor(kCstModeK, pTable.get()), {50, 100, 150, 128})[0], 74);
}

TEST(CstConvertTest, InterpolationWeighsTheCornersOfItsTetrahedron)
{
    // One grid word near the origin holds C 160, so C is 10 times that corner's weight. Each row is one
    // tetrahedron of the fraction order (grid point 0 on all axes, so t is the fraction).
    struct Case
    {
        std::uint8_t fB, fG, fR;
        int x, y, z;  // the inked corner
        std::uint8_t c;
    };
    const Case kCases[] = {
        {8, 4, 2, 1, 1, 0, 20},   // fB >= fG >= fR: P110 weighs fG - fR
        {8, 4, 2, 1, 1, 1, 20},   //                 P111 weighs fR
        {8, 2, 6, 1, 0, 1, 40},   // fB >= fR > fG:  P101 weighs fR - fG
        {4, 2, 10, 0, 0, 1, 60},  // fR > fB >= fG:  P001 weighs fR - fB
        {4, 2, 10, 1, 0, 0, 0},   //                 P100 is not a corner
        {2, 4, 10, 0, 1, 1, 20},  // fR >= fG > fB:  P011 weighs fG - fB
        {6, 10, 2, 1, 1, 0, 40},  // fG > fB > fR:   P110 weighs fB - fR
        {2, 10, 6, 0, 1, 1, 40},  // fG > fR >= fB:  P011 weighs fR - fB
        {2, 10, 6, 0, 0, 0, 60},  //                 P000 weighs 16 - fG
        {0, 0, 0, 0, 0, 0, 160},  // all zero: the word itself
    };
    for (const Case& testCase : kCases)
    {
        auto pTable = std::make_unique<DlutTable>();
        pTable->grid[DlutTable::GridIndex(testCase.x, testCase.y, testCase.z)] = DlutTable::PackCmyk(160, 0, 0, 0);
        std::uint8_t c = 0;
        std::uint8_t m = 0;
        std::uint8_t y = 0;
        std::uint8_t k = 0;
        Cst_InterpolateTetra(pTable.get(), testCase.fB, testCase.fG, testCase.fR, &c, &m, &y, &k);
        EXPECT_EQ(c, testCase.c) << int{testCase.fB} << "," << int{testCase.fG} << "," << int{testCase.fR} << " corner "
                                 << testCase.x << testCase.y << testCase.z;
        EXPECT_EQ(m + y + k, 0);
    }
}

TEST(CstConvertTest, InterpolationReproducesALinearGrid)
{
    const auto pTable = LinearTable();
    for (int t0 = 0; t0 < 256; ++t0)
    {
        for (int t1 = 0; t1 < 256; t1 += 3)
        {
            for (int t2 = 0; t2 < 256; t2 += 5)
            {
                std::uint8_t c = 0;
                std::uint8_t m = 0;
                std::uint8_t y = 0;
                std::uint8_t k = 0;
                Cst_InterpolateTetra(pTable.get(), static_cast<std::uint8_t>(t0), static_cast<std::uint8_t>(t1),
                                     static_cast<std::uint8_t>(t2), &c, &m, &y, &k);
                const bool white = t0 == 255 && t1 == 255 && t2 == 255;
                const Pixel expected =
                    white ? Pixel{0, 0, 0, 0}
                          : Pixel{static_cast<std::uint8_t>(15 * t0 >> 4), static_cast<std::uint8_t>(15 * t1 >> 4),
                                  static_cast<std::uint8_t>(15 * t2 >> 4),
                                  static_cast<std::uint8_t>((3 * t0 + 5 * t1 + 7 * t2) >> 4)};
                ASSERT_EQ((Pixel{c, m, y, k}), expected) << t0 << "," << t1 << "," << t2;
            }
        }
    }
}

TEST(CstConvertTest, TableConversionGoesThroughTheCurves)
{
    auto pTable = LinearTable();
    const CstState identity = StateFor(kCstModeCmyk, pTable.get());
    EXPECT_EQ(ConvertOne(identity, {40, 100, 200, 255}), (Pixel{37, 93, 187, 126}));
    EXPECT_EQ(ConvertOne(identity, {255, 255, 254, 255}), (Pixel{239, 239, 238, 238}));
    EXPECT_EQ(ConvertOne(identity, {255, 255, 255, 255}), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(ConvertOne(identity, {0, 0, 0, 0}), (Pixel{0, 0, 0, 0}));
    // Alpha is applied before the curves: 0 at alpha 128 is 127.
    EXPECT_EQ(ConvertOne(identity, {0, 0, 0, 128}), (Pixel{119, 119, 119, 119}));

    // Each curve belongs to its own component: blue halves, green stays, red inverts.
    for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
    {
        pTable->curves[0][value] = static_cast<std::uint8_t>(value / 2);
        pTable->curves[2][value] = static_cast<std::uint8_t>(255 - value);
    }
    const CstState curved = StateFor(kCstModeCmyk, pTable.get());
    // t = 20, 100, 55.
    EXPECT_EQ(ConvertOne(curved, {40, 100, 200, 255}), (Pixel{18, 93, 51, 59}));
    // White reaches the grid's far corner only through its last cell: t = 127, 255, 0.
    EXPECT_EQ(ConvertOne(curved, {255, 255, 255, 255}), (Pixel{119, 239, 0, 103}));
}

// Where a line's channels stand within each pixel, and the pixel stride.
struct LineLayout
{
    std::int16_t stride;
    std::array<std::ptrdiff_t, 4> offsets;
};

// An input line of the given pixels and an output line, both in the given layouts; bytes that are no
// channel's hold 0xEE.
struct Lines
{
    Lines(const std::vector<Pixel>& pixels, LineLayout inLayout, LineLayout outLayout, std::uint16_t outChannels)
        : in(pixels.size() * inLayout.stride, 0xEE),
          out(pixels.size() * outLayout.stride, 0xEE),
          layout(outLayout),
          channels(outChannels)
    {
        for (std::size_t index = 0; index < pixels.size(); ++index)
        {
            for (std::size_t channel = 0; channel < 4; ++channel)
            {
                in[index * inLayout.stride + inLayout.offsets[channel]] = pixels[index][channel];
            }
        }
        for (std::size_t channel = 0; channel < 4; ++channel)
        {
            inChannels[channel] = &in[inLayout.offsets[channel]];
            outChannels_[channel] = &out[outLayout.offsets[channel]];
        }
        const auto count = static_cast<std::uint32_t>(pixels.size());
        inLine = {4, inLayout.stride, count, inChannels.data()};
        outLine = {outChannels, outLayout.stride, count, outChannels_.data()};
    }

    Pixel OutAt(std::size_t index) const
    {
        Pixel pixel{};
        for (std::size_t channel = 0; channel < channels; ++channel)
        {
            pixel[channel] = out[index * layout.stride + layout.offsets[channel]];
        }
        return pixel;
    }

    // True when every byte of the output line that no channel names still holds 0xEE.
    bool PaddingUntouched() const
    {
        for (std::size_t position = 0; position < out.size(); ++position)
        {
            const auto inPixel = static_cast<std::ptrdiff_t>(position % layout.stride);
            const auto* pEnd = layout.offsets.begin() + channels;
            if (std::find(layout.offsets.begin(), pEnd, inPixel) == pEnd && out[position] != 0xEE)
            {
                return false;
            }
        }
        return true;
    }

    std::vector<std::uint8_t> in, out;
    LineLayout layout;
    std::uint16_t channels;
    std::array<std::uint8_t*, 4> inChannels{}, outChannels_{};
    CstLine inLine{}, outLine{};
};

TEST(CstConvertTest, EveryLayoutGivesWhatEachPixelGivesAlone)
{
    // Runs of one pixel, pixels that differ from their neighbour in one byte only (alpha among them), paper and
    // ink taking turns, and noise.
    std::mt19937 random(11);
    const auto noise = [&random]
    {
        return Pixel{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    };
    const Pixel kPaper = {255, 255, 255, 255};
    const Pixel kInk = {0, 0, 0, 255};
    std::vector<Pixel> pixels;
    for (int run = 0; run < 300; ++run)
    {
        Pixel pixel = run % 4 == 0 ? kPaper : noise();
        pixels.insert(pixels.end(), 1 + random() % 9, pixel);
        pixel[random() % 4] ^= 1;
        pixels.push_back(pixel);
        const Pixel other = noise();
        for (const Pixel& next : {kPaper, kInk, kPaper, kPaper, kInk, other, kInk, kPaper, other, other})
        {
            pixels.push_back(next);
        }
    }
    auto pTable = LinearTable();
    for (std::uint32_t& word : pTable->grid)
    {
        word = static_cast<std::uint32_t>(random());
    }

    struct Layouts
    {
        const char* what;
        LineLayout in, cmyk, k;
    };
    const Layouts kLayouts[] = {
        {"packed", {4, {0, 1, 2, 3}}, {4, {0, 1, 2, 3}}, {1, {0, 0, 0, 0}}},
        {"padded", {8, {0, 1, 2, 3}}, {8, {0, 1, 2, 3}}, {2, {0, 0, 0, 0}}},
        {"scattered", {8, {0, 5, 6, 3}}, {4, {3, 2, 1, 0}}, {2, {1, 0, 0, 0}}},
    };
    const struct
    {
        const char* what;
        CstState state;
    } kKinds[] = {{"black extraction", StateFor(kCstModeCmyk, nullptr)},
                  {"table", StateFor(kCstModeCmyk, pTable.get())},
                  {"grey", StateFor(kCstModeK, nullptr)}};

    for (const auto& kind : kKinds)
    {
        std::vector<Pixel> alone;
        alone.reserve(pixels.size());
        for (const Pixel& pixel : pixels)
        {
            alone.push_back(ConvertOne(kind.state, pixel));
        }
        const bool grey = kind.state.mode == kCstModeK;
        for (const Layouts& layouts : kLayouts)
        {
            SCOPED_TRACE(std::string(kind.what) + ", " + layouts.what);
            Lines lines(pixels, layouts.in, grey ? layouts.k : layouts.cmyk, grey ? 1 : 4);
            Cst_ConvertLine(&kind.state, &lines.inLine, &lines.outLine);
            for (std::size_t index = 0; index < pixels.size(); ++index)
            {
                ASSERT_EQ(lines.OutAt(index), alone[index]) << index;
            }
            EXPECT_TRUE(lines.PaddingUntouched());
        }
        // Written over its own input, as the colour stage converts a band lent to it: output pixels of their own
        // width from the input line's first byte, over input pixels packed or spaced out.
        const std::uint16_t outBytes = grey ? 1 : 4;
        for (const std::int16_t inStride : {4, 8})
        {
            SCOPED_TRACE(std::string(kind.what) + ", in place over a stride of " + std::to_string(inStride));
            Lines lines(pixels, {inStride, {0, 1, 2, 3}}, {inStride, {0, 1, 2, 3}}, 4);
            const CstInterleavedLine over(lines.in.data(), outBytes, static_cast<std::uint32_t>(pixels.size()));
            Cst_ConvertLine(&kind.state, &lines.inLine, over.Get());
            for (std::size_t index = 0; index < pixels.size(); ++index)
            {
                Pixel written{};
                std::memcpy(written.data(), lines.in.data() + index * outBytes, outBytes);
                ASSERT_EQ(written, alone[index]) << index;
            }
        }
    }
}

TEST(CstConvertTest, LinesThatReceiveNothing)
{
    const auto pTable = LinearTable();
    struct Case
    {
        const char* what;
        std::uint16_t mode;
        const DlutTable* pTable;
        std::uint32_t count;
        std::int16_t inStride, outStride;
    };
    const Case kCases[] = {
        {"no pixels, black extraction", kCstModeCmyk, nullptr, 0, 4, 4},
        {"no pixels, table", kCstModeCmyk, pTable.get(), 0, 4, 4},
        {"no pixels, grey", kCstModeK, nullptr, 0, 4, 1},
        {"black extraction into a stride below 4", kCstModeCmyk, nullptr, 3, 4, 3},
        {"table walk of stride 0", kCstModeCmyk, pTable.get(), 3, 0, 4},
    };
    for (const Case& testCase : kCases)
    {
        std::vector<std::uint8_t> in(16, 0x40);
        std::vector<std::uint8_t> out(16, 0xAB);
        std::array<std::uint8_t*, 4> inChannels = {in.data(), &in[1], &in[2], &in[3]};
        std::array<std::uint8_t*, 4> outChannels = {out.data(), &out[1], &out[2], &out[3]};
        const CstLine inLine{4, testCase.inStride, testCase.count, inChannels.data()};
        const CstLine outLine{4, testCase.outStride, testCase.count, outChannels.data()};
        const CstState state = StateFor(testCase.mode, testCase.pTable);
        Cst_ConvertLine(&state, &inLine, &outLine);
        EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0xAB)) << testCase.what;
    }
}

TEST(CstConvertTest, GreyInversionCoversTheOutputLine)
{
    // Two input pixels, three output bytes: the third is not converted but still inverted.
    const std::vector<std::uint8_t> in = {0, 0, 0, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> out = {0x10, 0x10, 0x10};
    const CstInterleavedLine inLine(in.data(), 4, 2);
    const CstInterleavedLine outLine(out.data(), 1, 3);
    const CstState state = StateFor(kCstModeK, nullptr);
    Cst_ConvertLine(&state, inLine.Get(), outLine.Get());
    EXPECT_EQ(out, (std::vector<std::uint8_t>{255, 0, 0xEF}));
}

}  // namespace

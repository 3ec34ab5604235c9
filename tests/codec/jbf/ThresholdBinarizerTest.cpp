/*
 * Checks the built-in threshold tile against known values, and the line binarizer against a slow
 * pixel-by-pixel packing of the same rule. The tile needs a test of its own because the slow
 * packing reads it too: a wrong threshold would shift both sides alike and the comparison would
 * still pass. Both sides take the line number unreduced, so the wrap at the tile's end is tested
 * as well.
 */
#include "imaging/jbf/ThresholdBinarizer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "imaging/jbf/ThresholdMatrix.h"

namespace
{

using namespace base::imaging::jbf;

constexpr std::uint32_t kBitsPerByte = 8;

// Wraps both coordinates into the tile, which is stored row by row: (70, 65) becomes column 6 of
// row 1, index 1 * 64 + 6 = 70.
std::uint8_t Threshold(std::uint32_t x, std::uint32_t y)
{
    return GetBuiltInThresholdMatrix()[(y % kThresholdMatrixHeight) * kThresholdMatrixWidth +
                                       x % kThresholdMatrixWidth];
}

// Packs a line the slow way: black where the sample reaches the threshold at (x mod 64, y mod 64).
std::vector<std::uint8_t> ReferenceLine(const std::vector<std::uint8_t>& samples, std::uint32_t y)
{
    std::vector<std::uint8_t> packed((samples.size() + kBitsPerByte - 1) / kBitsPerByte, 0);
    for (std::uint32_t x = 0; x < samples.size(); ++x)
    {
        if (samples[x] >= Threshold(x, y))
        {
            packed[x / kBitsPerByte] |= static_cast<std::uint8_t>(0x80u >> (x % kBitsPerByte));
        }
    }
    return packed;
}

// BinarizeLine packs into the buffer it reads, so samples comes by value and the caller's line
// stays intact for ReferenceLine. The packed bytes lie at the front and resize cuts off the rest:
// 13 samples leave (13 + 7) / 8 = 2 bytes.
std::vector<std::uint8_t> Binarize(std::vector<std::uint8_t> samples, std::uint32_t y)
{
    ThresholdBinarizer binarizer(GetBuiltInThresholdMatrix());
    EXPECT_TRUE(binarizer.BinarizeLine(samples.data(), static_cast<std::int32_t>(samples.size()), y));
    samples.resize((samples.size() + kBitsPerByte - 1) / kBitsPerByte);
    return samples;
}

TEST(ThresholdMatrix, IsTheClusteredDotTileWithAllThresholdsFromTwo)
{
    const std::uint8_t kFirstCell[8][8] = {
        {44, 90, 227, 249, 244, 234, 107, 28},   {117, 167, 183, 230, 205, 177, 156, 77},
        {239, 190, 150, 102, 59, 140, 198, 215}, {248, 219, 70, 19, 4, 130, 243, 255},
        {245, 235, 110, 34, 47, 92, 225, 250},   {208, 174, 160, 81, 120, 169, 181, 233},
        {54, 136, 201, 212, 237, 195, 144, 96},  {9, 125, 240, 251, 246, 223, 62, 11},
    };
    for (std::uint32_t y = 0; y < 8; ++y)
    {
        for (std::uint32_t x = 0; x < 8; ++x)
        {
            EXPECT_EQ(Threshold(x, y), kFirstCell[y][x]) << x << ", " << y;
        }
    }
    const ThresholdMatrix& matrix = GetBuiltInThresholdMatrix();
    const std::set<std::uint8_t> values(matrix.begin(), matrix.end());
    // 254 distinct values with 2 as the lowest and 255 as the highest leave no gap: each level
    // from 2 to 255 occurs somewhere in the tile.
    EXPECT_EQ(values.size(), 254u);
    EXPECT_EQ(*values.begin(), 2);
    EXPECT_EQ(*values.rbegin(), 255);
    // Every cell keeps the first cell's dot shape: no threshold strays far from its counterpart there.
    for (std::uint32_t y = 0; y < kThresholdMatrixHeight; ++y)
    {
        for (std::uint32_t x = 0; x < kThresholdMatrixWidth; ++x)
        {
            EXPECT_NEAR(Threshold(x, y), kFirstCell[y % 8][x % 8], 5) << x << ", " << y;
        }
    }
}

TEST(ThresholdBinarizer, PacksAsThresholdsAnchoredAtTheTopLeft)
{
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (const std::uint32_t width : {1u, 13u, 64u, 130u, 203u})
    {
        for (const std::uint32_t y : {0u, 1u, 63u, 64u, 130u})
        {
            std::vector<std::uint8_t> samples(width);
            for (auto& sample : samples)
            {
                sample = static_cast<std::uint8_t>(random());
            }
            EXPECT_EQ(Binarize(samples, y), ReferenceLine(samples, y)) << "width " << width << ", line " << y;
        }
    }
}

TEST(ThresholdBinarizer, FlatLevels)
{
    // 0 and 1 lie below every threshold and 255 reaches every one; the bits after the last pixel stay 0.
    EXPECT_EQ(Binarize(std::vector<std::uint8_t>(13, 0), 5), (std::vector<std::uint8_t>{0x00, 0x00}));
    EXPECT_EQ(Binarize(std::vector<std::uint8_t>(13, 1), 5), (std::vector<std::uint8_t>{0x00, 0x00}));
    // The second byte holds 5 of the 13 pixels, 11111000 in binary, which is 0xF8.
    EXPECT_EQ(Binarize(std::vector<std::uint8_t>(13, 255), 5), (std::vector<std::uint8_t>{0xFF, 0xF8}));
    // Line 0, first cell row 0 at 128: 44 90 227 249 244 234 107 28 -> black, black, white x 4, black, black.
    EXPECT_EQ(Binarize(std::vector<std::uint8_t>(8, 128), 0), (std::vector<std::uint8_t>{0xC3}));
    // Line 64 uses row 0 again.
    EXPECT_EQ(Binarize(std::vector<std::uint8_t>(8, 128), 64), (std::vector<std::uint8_t>{0xC3}));
}

}  // namespace

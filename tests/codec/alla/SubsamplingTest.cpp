#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CodecHarness.h"

namespace alla::testing
{
namespace
{

// Sub-sampling and colour conversion happen on the way into the coder; after them a line is coded like any other.
// So an image coded with a sample pattern gives the very streams of its coded pixels, worked out here by the
// rules of each pattern, coded without one. This pins every rounding of the conversions, which a round trip
// within a tolerance cannot.

constexpr std::uint32_t kWidth = 13;  // odd, so that the last pixel pairs with itself
constexpr std::uint32_t kHeight = 6;

struct Pattern
{
    const char* name;
    std::uint32_t imageBit;
    std::uint32_t horizontal;
    std::uint32_t vertical;
    std::uint32_t arrangement;
    std::uint32_t conversion;  // 0 none, 1 from RGB, 2 from BGR
};

// Pairs of chroma both ways make pixels of six bytes, which no plain image has; the round trips cover them.
const Pattern kPatterns[] = {
    {"halved width", 8, 2, 1, 0, 0},      {"halved height", 32, 1, 2, 0, 0},
    {"quartered", 24, 2, 2, 0, 0},        {"ycbcr", 24, 1, 1, 1, 1},
    {"ycbcr split", 24, 1, 1, 2, 2},      {"ycbcr pairs across", 24, 2, 1, 1, 1},
    {"ycbcr pairs down", 24, 1, 2, 1, 2}, {"ycbcr split across", 24, 2, 1, 2, 1},
    {"ycbcr split down", 24, 1, 2, 2, 1}, {"ycbcr split both", 24, 2, 2, 2, 2},
};

std::uint8_t varied_byte(std::uint32_t i, std::uint32_t y)
{
    return static_cast<std::uint8_t>(((i * 2654435761u) ^ (y * 40503u)) >> 9);
}

// One input pixel as the conversion leaves it: the samples, or Y, Cb and Cr (Cb and Cr signed).
using Samples = std::array<int, 4>;

Samples input_pixel(const Pattern& p, const Image& image, std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t bytes = p.imageBit / 8;
    const std::uint8_t* pixel = image.line(y) + std::size_t{std::min(x, kWidth - 1)} * bytes;
    Samples s{};
    for (std::uint32_t k = 0; k < bytes; ++k)
    {
        s[k] = pixel[k];
    }
    if (p.conversion != 0)
    {
        const int r = p.conversion == 1 ? s[0] : s[2];
        const int g = s[1];
        const int b = p.conversion == 1 ? s[2] : s[0];
        // Arithmetic shifts round towards minus infinity; the low 8 bits are kept, Cb and Cr as signed bytes.
        const auto signedByte = [](int value) { return (value & 0x80) != 0 ? (value & 0xFF) - 0x100 : value & 0xFF; };
        s[0] = ((1225 * r + 2404 * g + 467 * b + 2047) >> 12) & 0xFF;
        s[1] = signedByte((-691 * r - 1357 * g + 2048 * b + 2047) >> 12);
        s[2] = signedByte((2048 * r - 1715 * g - 333 * b + 2047) >> 12);
    }
    return s;
}

// The coded pixels of the image, line after line, and the bytes of one coded pixel.
struct CodedImage
{
    Image image;
    std::uint32_t components = 0;
};

CodedImage coded_pixels(const Pattern& p, const Image& input)
{
    const std::uint32_t bytes = p.imageBit / 8;
    const bool across = p.horizontal == 2;
    const bool down = p.vertical == 2;
    std::vector<std::uint8_t> coded;
    std::uint32_t components = 0;
    std::uint32_t lines = 0;
    auto put = [&](int value) { coded.push_back(static_cast<std::uint8_t>(value)); };
    for (std::uint32_t y = 0; y < kHeight; y += p.vertical, ++lines)
    {
        // a and b: the first and second line of a unit; 0 and 1: two neighbours across.
        const std::uint32_t ya = y;
        const std::uint32_t yb = down ? y + 1 : y;
        for (std::uint32_t x = 0; x < kWidth; x += p.horizontal)
        {
            const std::uint32_t x1 = across ? x + 1 : x;
            const Samples a0 = input_pixel(p, input, x, ya);
            const Samples a1 = input_pixel(p, input, x1, ya);
            const Samples b0 = input_pixel(p, input, x, yb);
            const Samples b1 = input_pixel(p, input, x1, yb);
            if (p.conversion == 0)
            {
                // Unsigned averages: a pair across rounds down, a pair down halves each before adding.
                components = bytes;
                for (std::uint32_t k = 0; k < bytes; ++k)
                {
                    put(across && down ? (a0[k] + a1[k]) / 4 + (b0[k] + b1[k]) / 4
                        : across       ? (a0[k] + a1[k]) / 2
                                       : a0[k] / 2 + b0[k] / 2);
                }
                continue;
            }
            // Chroma in signed arithmetic, every division truncating towards zero; luma is copied.
            const int cbAcross = (a0[1] + a1[1]) / 2;
            const int crAcross = (a0[2] + a1[2]) / 2;
            const int cbDown = a0[1] / 2 + b0[1] / 2;
            const int crDown = a0[2] / 2 + b0[2] / 2;
            const int cbBoth = (a0[1] + a1[1]) / 4 + (b0[1] + b1[1]) / 4;
            const int crBoth = (a0[2] + a1[2]) / 4 + (b0[2] + b1[2]) / 4;
            if (!across && !down)
            {
                components = 3;
                put(a0[0]);
                put(a0[1]);
                put(a0[2]);
            }
            else if (p.arrangement == 1)
            {
                components = 4;
                put(a0[0]);
                put(across ? a1[0] : b0[0]);
                put(across ? cbAcross : cbDown);
                put(across ? crAcross : crDown);
            }
            else if (across && down)
            {
                components = 3;
                put(a0[0]);
                put(a1[0]);
                put(cbBoth);
                put(b0[0]);
                put(b1[0]);
                put(crBoth);
            }
            else
            {
                components = 2;
                put(a0[0]);
                put(across ? cbAcross : cbDown);
                put(across ? a1[0] : b0[0]);
                put(across ? crAcross : crDown);
            }
        }
    }
    const auto lineBytes = static_cast<std::uint32_t>(coded.size() / lines);
    return {Image{lineBytes, lines, coded}, components};
}

class Subsampling : public ::testing::TestWithParam<Pattern>
{
};

TEST_P(Subsampling, CodesLikeItsCodedPixelsWithoutAPattern)
{
    const Pattern& p = GetParam();
    ErrorRecord errors;
    Info info;
    info.set_image(kWidth, kHeight, p.imageBit);
    info.set_subsampling(p.horizontal, p.vertical);
    info.set_chroma_arrangement(p.arrangement);
    info.set_colour_conversion(p.conversion);
    info.set_separate_streams();
    info.set_tables(1, 1, 6);
    info.set_fill(0x80);
    info.set_error_record(&errors);
    const Image input = make_image(kWidth * (p.imageBit / 8), kHeight, varied_byte);
    const Streams streams = encode_image(info, input);
    ASSERT_TRUE(errors.ok()) << errors.message();

    const CodedImage coded = coded_pixels(p, input);
    Info plain = info;
    plain.set_subsampling(1, 1);
    plain.set_chroma_arrangement(0);
    plain.set_colour_conversion(0);
    plain.set_image(coded.image.lineBytes / coded.components, coded.image.height, 8 * coded.components);
    const Streams expected = encode_image(plain, coded.image);
    ASSERT_TRUE(errors.ok()) << errors.message();
    EXPECT_EQ(streams, expected);
}

void PrintTo(const Pattern& p, std::ostream* out)
{
    *out << p.name;
}

INSTANTIATE_TEST_SUITE_P(Patterns, Subsampling, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<Pattern>& param)
                         {
                             std::string name = param.param.name;
                             for (char& c : name)
                             {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace alla::testing

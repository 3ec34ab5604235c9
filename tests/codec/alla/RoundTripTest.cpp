/*
 * Codes a synthetic image under each parameter set, decodes the streams again and checks that the
 * bytes come back, exactly or within the set's tolerance. Each set becomes an Info through
 * info_for, and a normalised copy of it supplies the line and pixel sizes from which image_for
 * builds the input. The Info itself, with an error record attached, goes to encode_image and then
 * to one Decoding for each of three delivery sizes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "CodecHarness.h"

namespace alla::testing
{
namespace
{

// Pixels in blocks of 2 x 2 with a few shapes: enough runs of every reference and enough literals, and nothing that
// sub-sampling would lose.
std::uint8_t textured_byte(std::uint32_t x, std::uint32_t y, std::uint32_t channel)
{
    // Sub-sampling pairs pixels from 0 on, as these blocks do, so the two pixels of an averaged
    // pair are equal: 0 with 1, 2 with 3.
    const std::uint32_t bx = x / 2;
    const std::uint32_t by = y / 2;
    // Pixel (0, 0) gives 0 % 4 = 0 and is flat. Pixel (10, 0) has bx = 5: 1 % 4 = 1 is not flat
    // and 5 % 7 = 5 is no stripe, so it becomes noise.
    if ((bx / 5 + by / 3) % 4 == 0)
    {
        return static_cast<std::uint8_t>(0x20 + channel);  // flat area
    }
    if ((bx + by) % 7 < 2)
    {
        return static_cast<std::uint8_t>(bx * 3 + channel * 40);  // stripes that repeat a pixel to the left
    }
    // Unsigned products wrap modulo 2^32, so the noise is the same on each run; the mask keeps it
    // within 0 to 63.
    const std::uint32_t h = (bx * 2654435761u) ^ (by * 40503u) ^ (channel * 977u);
    return static_cast<std::uint8_t>((h >> 7) & 0x3F);  // noise that only literals can code
}

// The rows of kParameterSets fill these fields by position, and many neighbours share a type: a
// field added or moved here can shift the values of a row without a compile error.
struct ParameterSet
{
    const char* name;
    std::uint32_t imageBit;
    std::uint32_t width;
    std::uint32_t height;
    // Also the number of bits a tag byte may use in the test image; 0 means that image_for writes
    // no tag byte.
    std::uint32_t tagMode;
    // 1 puts the tag byte first in the pixel, 0 last; image_for looks at it only when there is a
    // tag.
    std::uint32_t tagPosition;
    bool separate;
    std::array<std::int32_t, kReferenceCount> references;
    std::uint32_t differ;
    std::uint32_t sampleMode;
    std::uint32_t tagDifferenceMode;
    std::uint32_t runTable;
    std::uint32_t errorTable;
    std::uint32_t markerTable;
    std::uint8_t sampleFill;
    std::uint8_t tagFill;
    std::uint32_t horizontal;
    std::uint32_t vertical;
    // For converted pixels in pairs, 1 keeps both lumas and the shared chroma in one coded pixel
    // of four bytes, while 2 splits them into two pixels of two bytes.
    std::uint32_t arrangement;
    // 0 none, 1 from RGB, 2 from BGR.
    std::uint32_t conversion;
    // Largest difference allowed per byte after the round trip: vertical averaging halves each line before adding,
    // and colour conversion rounds.
    int tolerance;
};

constexpr std::array<std::int32_t, kReferenceCount> kPage = {1, 129, 128, 130, 131};
constexpr std::array<std::int32_t, kReferenceCount> kWithRuc = {1, 129, 240, 3, 130};
constexpr std::array<std::int32_t, kReferenceCount> kFar = {2, 32, 128, 131, 255};
constexpr std::array<std::int32_t, kReferenceCount> kShort = {129, 1, 255, 255, 255};

// The tolerance follows from the other columns: 2 with colour conversion, 1 with vertical
// sub-sampling alone, else 0. Halving the width loses nothing, as (33 + 33) / 2 = 33, but halving
// the height turns 33 into 16 + 16 = 32.
const ParameterSet kParameterSets[] = {
    {"cmyk page", 32, 61, 23, 0, 0, true, kPage, 0, 1, 2, 1, 1, 5, 0xFF, 0xFF, 1, 1, 0, 0, 0},
    {"k page", 8, 77, 19, 0, 0, true, {1, 129, 128, 130, 8}, 0, 1, 2, 1, 1, 5, 0, 0, 1, 1, 0, 0, 0},
    {"one stream", 32, 40, 17, 0, 0, false, kPage, 0, 1, 2, 1, 1, 6, 0x10, 0x10, 1, 1, 0, 0, 0},
    {"bilevel", 1, 203, 21, 0, 0, true, kPage, 0, 2, 2, 2, 3, 5, 0, 0, 1, 1, 0, 0, 0},
    {"two bits", 2, 99, 13, 0, 0, false, kFar, 1, 3, 2, 1, 4, 6, 0, 0, 1, 1, 0, 0, 0},
    {"four bits", 4, 55, 15, 0, 0, true, kWithRuc, 2, 2, 2, 2, 2, 6, 0x33, 0, 1, 1, 0, 0, 0},
    {"sixteen bits", 16, 45, 14, 0, 0, true, kWithRuc, 0, 1, 2, 1, 2, 6, 0xFF, 0, 1, 1, 0, 0, 0},
    {"rgb", 24, 37, 16, 0, 0, true, kPage, 3, 1, 2, 1, 1, 6, 0x80, 0, 1, 1, 0, 0, 0},
    {"rgb one stream", 24, 30, 12, 0, 0, false, kShort, 2, 2, 2, 2, 3, 5, 0x00, 0, 1, 1, 0, 0, 0},
    {"tag last, mode 1", 8, 50, 12, 1, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0xFF, 0x01, 1, 1, 0, 0, 0},
    {"tag first, mode 2", 24, 33, 12, 2, 1, true, kWithRuc, 0, 1, 1, 1, 2, 6, 0x7F, 0x02, 1, 1, 0, 0, 0},
    {"tag last, mode 3", 32, 29, 11, 3, 0, true, kPage, 4, 2, 3, 1, 1, 6, 0xFF, 0x05, 1, 1, 0, 0, 0},
    {"tag first, 16 bits", 16, 31, 10, 3, 1, false, kFar, 0, 1, 2, 2, 4, 6, 0, 7, 1, 1, 0, 0, 0},
    {"halved width", 8, 41, 12, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0xFF, 0, 2, 1, 0, 0, 0},
    {"halved height", 24, 20, 14, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0xFF, 0, 1, 2, 0, 0, 1},
    {"quartered", 32, 35, 13, 2, 1, true, kWithRuc, 0, 1, 2, 1, 1, 6, 0xFF, 1, 2, 2, 0, 0, 1},
    {"ycbcr", 24, 26, 10, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 1, 1, 1, 1, 2},
    {"ycbcr from bgr, tag", 24, 26, 10, 1, 1, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 1, 1, 2, 2, 2},
    {"ycbcr pairs across", 24, 27, 10, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 2, 1, 1, 1, 2},
    {"ycbcr pairs down", 24, 26, 12, 1, 0, false, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 1, 2, 1, 2, 2},
    {"ycbcr pairs both", 24, 25, 11, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 2, 2, 1, 1, 2},
    {"ycbcr split across", 24, 23, 10, 2, 1, true, kWithRuc, 0, 1, 2, 1, 1, 6, 0, 0, 2, 1, 2, 1, 2},
    {"ycbcr split down", 24, 22, 12, 0, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 1, 2, 2, 2, 2},
    {"ycbcr split both", 24, 21, 10, 1, 0, true, kPage, 0, 1, 2, 1, 1, 6, 0, 0, 2, 2, 2, 1, 2},
};

Info info_for(const ParameterSet& set)
{
    Info info;
    info.set_image(set.width, set.height, set.imageBit);
    info.set_tag(set.tagMode, set.tagPosition);
    // There is no call for the other case: a set with one stream relies on what a new Info holds.
    if (set.separate)
    {
        info.set_separate_streams();
    }
    info.set_references(set.references.data());
    info.set_differ(set.differ);
    info.set_difference_modes(set.sampleMode, set.tagDifferenceMode);
    info.set_tables(set.runTable, set.errorTable, set.markerTable);
    info.set_fill_bytes(set.sampleFill, set.tagFill);
    info.set_subsampling(set.horizontal, set.vertical);
    info.set_chroma_arrangement(set.arrangement);
    info.set_colour_conversion(set.conversion);
    return info;
}

// An input image for the set: bytes of textured_byte, tag bytes within the tag mode's bits.
Image image_for(const ParameterSet& set, const Info& normalised)
{
    const std::uint32_t lineBytes = normalised.input_line_bytes;
    const std::uint32_t pixelBytes = normalised.input_pixel_bytes;
    // Without a tag the index is -1, which no byte number equals, so the mask of 0 from the next
    // line is never applied. Mode 3 gives the mask 7.
    const int tagIndex = set.tagMode == 0 ? -1 : (set.tagPosition == 1 ? 0 : static_cast<int>(pixelBytes) - 1);
    const std::uint8_t tagMask = static_cast<std::uint8_t>((1u << set.tagMode) - 1);
    return make_image(lineBytes, set.height,
                      [&](std::uint32_t i, std::uint32_t y)
                      {
                          // Below 8 bits a byte holds several pixels and is textured by its first
                          // one: byte 3 starts at pixel 12 with two bits, at pixel 24 with one.
                          // Tags are not handled here, so such sets need tagMode 0.
                          if (set.imageBit < 8)
                          {
                              return textured_byte(i * 8 / set.imageBit, y, 0);
                          }
                          const std::uint32_t x = i / pixelBytes;
                          const auto byte = static_cast<int>(i % pixelBytes);
                          if (byte == tagIndex)
                          {
                              return static_cast<std::uint8_t>(textured_byte(x, y, 7) & tagMask);
                          }
                          return textured_byte(x, y, static_cast<std::uint32_t>(byte));
                      });
}

Info normalised(const Info& info)
{
    Info copy = info;
    // Both fields must be set before normalisation, and pixel_size takes the value just derived.
    // The caller's Info stays as it was.
    copy.components = copy.derive_components();
    copy.pixel_size = copy.components;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; after a
    // failure the test goes on with this copy.
    EXPECT_EQ(copy.normalize_alla_info(), 0);
    return copy;
}

// A set shows as its name in test listings and failures.
void PrintTo(const ParameterSet& set, std::ostream* out)
{
    *out << set.name;
}

class RoundTrip : public ::testing::TestWithParam<ParameterSet>
{
};

TEST_P(RoundTrip, DecodesWhatWasEncoded)
{
    const ParameterSet& set = GetParam();
    ErrorRecord errors;
    Info info = info_for(set);
    // The Info is given the record's address, so the record is declared first and outlives it.
    info.set_error_record(&errors);
    const Image image = image_for(set, normalised(info));

    const Streams streams = encode_image(info, image);
    ASSERT_TRUE(errors.ok()) << errors.message();
    // A stream with its own literal codes must have received some: the image has noise.
    EXPECT_FALSE(streams[0].empty());

    // Short deliveries from the input callback must not change what is decoded.
    for (const std::size_t chunkLimit : {SIZE_MAX, std::size_t{1}, std::size_t{7}})
    {
        // Each limit starts a new decoding from the beginning of the streams; 7 makes deliveries
        // that do not line up with words.
        Decoding decoding(info, streams, chunkLimit);
        ASSERT_TRUE(decoding.decoder().ok()) << errors.message();
        ASSERT_TRUE(decoding.decode_all(set.height)) << errors.message();
        const Bytes& decoded = decoding.sink().bytes;
        // This must stop the test on a mismatch, because the loop below indexes the image by the
        // decoded size.
        ASSERT_EQ(decoded.size(), image.bytes.size());
        int worst = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i)
        {
            worst = std::max(worst, std::abs(decoded[i] - image.bytes[i]));
        }
        EXPECT_LE(worst, set.tolerance) << "chunk limit " << chunkLimit;
        if (set.tolerance == 0)
        {
            EXPECT_EQ(decoded, image.bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ParameterSets, RoundTrip, ::testing::ValuesIn(kParameterSets),
                         [](const ::testing::TestParamInfo<ParameterSet>& param)
                         {
                             // Test names may hold only letters, digits and underscores and must
                             // differ: "tag last, mode 1" becomes "tag_last__mode_1". Two sets
                             // whose names differ only in punctuation would clash.
                             std::string name = param.param.name;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace alla::testing

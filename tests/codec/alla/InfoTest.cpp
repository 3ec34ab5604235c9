/*
 * Checks how an Info record is filled, validated and completed before a coder uses it. Setters
 * store values, and a few of them report an error at once; the remaining checks and the derived
 * sizes come with normalise, which each test runs after its last change to a record. The result is
 * 0 or an error code, and the same code must appear in the ErrorRecord if one is attached.
 */
#include <gtest/gtest.h>

#include <functional>

#include "alla/Info.h"
#include "alla/Version.h"

namespace alla
{
namespace
{

// A record as a coder normalises it: the component count first, then the checks.
std::int32_t normalise(Info& info)
{
    info.components = info.derive_components();
    // The tests take one byte per component, so the count just derived is also the pixel size.
    info.pixel_size = info.components;
    return info.normalize_alla_info();
}

// A record that passes as it stands, so that an error in a test comes from the one change made to
// it.
Info byte_image()
{
    Info info;
    info.set_image(13, 2, 8);
    return info;
}

TEST(InfoDefaults, ClearedRecordWithAnImagePassesAndTakesDefaults)
{
    Info info = byte_image();
    EXPECT_EQ(normalise(info), 0);
    // No limit was set, so it must have been filled in from the run table in use.
    EXPECT_EQ(info.aprm.max_run, kRunLimitTable1);
    EXPECT_EQ(info.aprm.marker_table, 6u);
    EXPECT_STREQ(get_version(), "2.4.2");
}

TEST(InfoChecks, EachGroupReportsItsOwnError)
{
    // Errors fall into groups: 111 for the image header and tag, 112 for the coding parameters,
    // 113 for sub-sampling and colour conversion. An expected 0 marks a change that must be
    // accepted.
    const struct
    {
        const char* what;
        std::function<void(Info&)> change;
        std::int32_t error;
    } kCases[] = {
        {"image_bit 12", [](Info& i) { i.ihdr.image_bit = 12; }, 111},
        {"extra 196", [](Info& i) { i.set_ihdr_extra(196); }, 111},
        {"tag mode 4", [](Info& i) { i.set_tag(4, 0); }, 111},
        {"tag position 2", [](Info& i) { i.set_tag(1, 2); }, 111},
        {"tag beside packed pixels", [](Info& i) { i.ihdr.image_bit = 1, i.set_tag(1, 0); }, 111},
        {"reference 133", [](Info& i) { i.aprm.references[2] = 133; }, 112},
        {"reference 241", [](Info& i) { i.aprm.references[4] = kReferenceUndefined; }, 112},
        {"differ 5 past five references", [](Info& i) { i.aprm.differ = 5; }, 112},
        {"differ past a shorter list",
         [](Info& i)
         {
             Info::Aprm block = i.aprm;
             // 255 ends the list, leaving three references. The differ counts from 1, so 4 points
             // past the last one and is refused.
             const std::int32_t codes[kReferenceCount] = {1, 2, 7, 255, 255};
             std::copy(codes, codes + kReferenceCount, block.references);
             block.differ = 4;
             i.set_aprm(block);
         },
         112},
        {"difference mode 4", [](Info& i) { i.set_difference_modes(4, 2); }, 112},
        {"error table 5", [](Info& i) { i.set_tables(1, 5, 6); }, 112},
        {"marker table 7", [](Info& i) { i.set_tables(1, 1, 7); }, 112},
        {"halved width of 4-bit pixels", [](Info& i) { i.ihdr.image_bit = 4, i.set_subsampling(2, 1); }, 113},
        {"conversion of 32-bit pixels",
         [](Info& i) { i.ihdr.image_bit = 32, i.set_colour_conversion(1), i.set_chroma_arrangement(1); }, 113},
        {"arrangement without conversion", [](Info& i) { i.set_chroma_arrangement(1); }, 113},
        {"sub-sampling 3", [](Info& i) { i.set_subsampling(3, 1); }, 113},
        {"differ at the end of a shorter list",
         [](Info& i)
         {
             Info::Aprm block = i.aprm;
             const std::int32_t codes[kReferenceCount] = {1, 2, 7, 255, 255};
             std::copy(codes, codes + kReferenceCount, block.references);
             // The same three references, but 3 names the last of them, which is the highest
             // differ this list allows.
             block.differ = 3;
             i.set_aprm(block);
         },
         0},
    };
    for (const auto& c : kCases)
    {
        ErrorRecord record;
        Info info = byte_image();
        // Attached before the change, so that an error reported by a setter would be seen as well.
        info.set_error_record(&record);
        c.change(info);
        EXPECT_EQ(normalise(info), c.error) << c.what;
        // The record must agree with the return value, and it must still hold kNoError when the
        // change was acceptable.
        EXPECT_EQ(record.code(), c.error == 0 ? ErrorRecord::kNoError : c.error) << c.what;
        if (c.error != 0)
        {
            EXPECT_STREQ(record.message(), error_message(c.error)) << c.what;
        }
    }
}

TEST(InfoSetters, RunLimitFollowsTheRunTable)
{
    Info table2;
    table2.set_tables(2, 1, 5);
    // Follows from set_tables alone, without normalising.
    EXPECT_EQ(table2.aprm.max_run, kRunLimitTable2);

    Info tooLong = byte_image();
    // A limit beyond what the table can code is lowered to the table's own limit, not reported as
    // an error.
    tooLong.set_max_run(20000);
    EXPECT_EQ(normalise(tooLong), 0);
    EXPECT_EQ(tooLong.aprm.max_run, kRunLimitTable1);
}

TEST(InfoSetters, ReferencesEndAtTheFirstNoneAndTheDifferMustNameOne)
{
    ErrorRecord record;
    Info info;
    info.set_error_record(&record);
    // The 255 in second place ends the list, so 3, 4 and 5 behind it must be dropped and read as
    // kReferenceNone.
    const std::int32_t codes[kReferenceCount] = {1, 255, 3, 4, 5};
    info.set_references(codes);
    for (int i = 1; i < kReferenceCount; ++i)
    {
        EXPECT_EQ(info.aprm.references[i], kReferenceNone);
    }
    info.set_differ(1);
    // This error comes from the setter itself, before any normalising.
    EXPECT_EQ(record.code(), 110);
    EXPECT_EQ(info.aprm.differ, 1u);
}

TEST(InfoSetters, VersionOnePresetsNeedTheImageBits)
{
    ErrorRecord record;
    Info info;
    info.set_error_record(&record);
    // No image has been set, so the preset has no image bits to go by. It records 114 and leaves
    // marker table 6 in place, where a preset that succeeds selects table 5.
    info.set_v1_default();
    EXPECT_EQ(record.code(), 114);
    EXPECT_EQ(info.aprm.marker_table, 6u);

    Info sixteen;
    sixteen.set_image(8, 1, 16);
    // The second argument ends up as the fifth reference, checked below as references[4].
    sixteen.set_v1_preset(1, 7);
    EXPECT_EQ(sixteen.aprm.marker_table, 5u);
    EXPECT_EQ(sixteen.aprm.sample_fill, 0xFF);
    EXPECT_EQ(sixteen.aprm.sample_difference_mode, kDifferenceXor);
    EXPECT_EQ(sixteen.aprm.differ, 3u);
    EXPECT_EQ(sixteen.aprm.error_table, 3u);
    EXPECT_EQ(sixteen.aprm.run_table, 2u);
    EXPECT_EQ(sixteen.aprm.references[4], 7);

    Info bytes;
    bytes.set_image(8, 1, 8);
    bytes.set_v1_default_ex(false);
    EXPECT_EQ(bytes.aprm.references[4], 8);
    EXPECT_EQ(bytes.aprm.sample_fill, 0);
}

TEST(InfoDerived, LineSizesFollowPackingAndSubSampling)
{
    // The odd width of 13 shows the rounding: 1-bit pixels need 2 bytes, 2-bit pixels 4 and 4-bit
    // pixels 7, and a halved width gives 7 samples. With arrangement 1, halving both ways and a
    // tag make 4 + 2 + 1 = 7 components; arrangement 2 has fewer components but more samples per
    // line.
    const struct
    {
        std::uint32_t imageBit;
        std::uint32_t horizontal;
        std::uint32_t vertical;
        std::uint32_t arrangement;
        std::uint32_t conversion;
        std::uint32_t tagMode;
        std::uint32_t components;
        std::uint32_t samples;
    } kCases[] = {
        {1, 1, 1, 0, 0, 0, 1, 2},   {2, 1, 1, 0, 0, 0, 1, 4},   {4, 1, 1, 0, 0, 0, 1, 7},   {8, 2, 1, 0, 0, 0, 1, 7},
        {24, 1, 1, 0, 0, 1, 4, 13}, {24, 2, 1, 1, 1, 0, 4, 7},  {24, 2, 2, 1, 1, 1, 7, 7},  {24, 2, 1, 2, 1, 0, 2, 14},
        {24, 1, 2, 2, 2, 0, 2, 26}, {24, 2, 2, 2, 1, 0, 3, 14}, {32, 1, 2, 0, 0, 1, 5, 13},
    };
    for (const auto& c : kCases)
    {
        Info info;
        info.set_image(13, 2, c.imageBit);
        info.set_tag(c.tagMode, 0);
        info.set_subsampling(c.horizontal, c.vertical);
        info.set_chroma_arrangement(c.arrangement);
        info.set_colour_conversion(c.conversion);
        // Must come before the two comparisons, because normalise sets the component count.
        EXPECT_EQ(normalise(info), 0) << c.imageBit << " " << c.components;
        EXPECT_EQ(info.components, c.components) << c.imageBit << " " << c.samples;
        EXPECT_EQ(info.samples_per_line, c.samples) << c.imageBit << " " << c.components;
    }
}

}  // namespace
}  // namespace alla

/*
 * Checks what the encoder writes, from single codes up to whole streams. The table test looks
 * symbols up with code_by_rule and compares their bits as text. The other tests drive an encoder
 * and look at its return values, its error record and the number and content of the bytes in its
 * streams. A run of fill pixels stays pending inside the encoder, so the streams are complete only
 * after terminate.
 */
#include <gtest/gtest.h>

#include <string>

#include "CodecHarness.h"
#include "alla/Huffman.h"

namespace alla::testing
{
namespace
{

// Gives the lowest length bits of the value, highest first and with leading zeros: value 3 of
// length 5 becomes "00011". Testing before decrementing lets the unsigned index reach 0 and makes
// length 0 an empty string.
std::string bits_of(const Code& code)
{
    std::string bits;
    for (std::uint32_t i = code.length; i-- > 0;)
    {
        bits += ((code.value >> i) & 1) != 0 ? '1' : '0';
    }
    return bits;
}

TEST(CodeTables, SymbolsGetTheirBits)
{
    // Symbols are picked where codes change shape. In error table 1, the values 2, -2, 3 and -3
    // share the prefix 011, followed by a sign bit and a bit that tells 2 from 3. Run lengths 25
    // and 26 lie on either side of a step from 7 to 9 bits. Order tables 1 and 2 swap the codes of
    // symbols 0 and 5.
    const struct
    {
        const CodeTable* table;
        int rows;
        std::int32_t symbol;
        const char* bits;
    } kCases[] = {
        {error_table(1), kErrorRows, 0, "000"},
        {error_table(1), kErrorRows, 1, "001"},
        {error_table(1), kErrorRows, -1, "010"},
        {error_table(1), kErrorRows, 2, "01100"},
        {error_table(1), kErrorRows, -2, "01110"},
        {error_table(1), kErrorRows, 3, "01101"},
        {error_table(1), kErrorRows, -3, "01111"},
        {error_table(1), kErrorRows, 127, "11110101111"},
        {error_table(4), kErrorRows, -1, "10000000"},
        {run_table(1), kRunRows, 1, "00"},
        {run_table(1), kRunRows, 5, "1001"},
        {run_table(1), kRunRows, 25, "1101111"},
        {run_table(1), kRunRows, 26, "111000000"},
        {run_table(1), kRunRows, 300, "111110010001010"},
        {run_table(1), kRunRows, 17057, "11111111111111111111"},
        {run_table(2), kRunRows, 1040, "111111111111111"},
        {order_table(1), kOrderRows, 0, "0"},
        {order_table(1), kOrderRows, 5, "10"},
        {order_table(2), kOrderRows, 5, "0"},
        {order_table(2), kOrderRows, 0, "10"},
        {order_table(1), kOrderRows, 1, "110"},
        {order_table(2), kOrderRows, 4, "11110"},
        {order_table(1), kOrderRows, 6, "11111"},
        {marker_table(5), kMarkerRows, 2, "111"},
        {marker_table(6), kMarkerRows, 2, "1000010"},
        {marker_table(6), kMarkerRows, 7, "1010100"},
        {tag_table(3), kTagRows, 5, "1101"},
    };
    for (const auto& c : kCases)
    {
        Code code{};
        ASSERT_TRUE(code_by_rule(*c.table, c.rows, c.symbol, code)) << c.symbol;
        EXPECT_EQ(bits_of(code), c.bits) << c.symbol;
    }
}

// The tables are fixed because the expected byte positions depend on them, such as the 12 bits in
// front of a text.
Info small_info(std::uint32_t width, std::uint32_t height)
{
    Info info;
    info.set_image(width, height, 8);
    info.set_tables(1, 1, 6);
    return info;
}

TEST(EncoderMarkers, RefusedMarkersRecordTheirErrorsAndWriteNothing)
{
    ErrorRecord record;
    Info info = small_info(8, 4);
    info.set_error_record(&record);
    // Applies to all cases below. Copy-line and fill-line markers, which pass on an image without
    // sub-sampling, are refused here with 41 and 42.
    info.set_subsampling(1, 2);
    Encoding encoding(info);
    const Bytes line(8, 3);
    const struct
    {
        std::function<std::int32_t(Encoding&)> call;
        std::int32_t error;
    } kCases[] = {
        {[&](Encoding& e) { return e.encode(line.data(), kMarkerEndOfImage); }, 43},
        {[&](Encoding& e) { return e.encode(line.data(), kMarkerText); }, 43},
        {[&](Encoding& e) { return e.encode(line.data(), kMarkerCopyLine); }, 41},
        {[&](Encoding& e) { return e.encode(line.data(), kMarkerFillLine, line.data()); }, 42},
        {[&](Encoding& e) { return e.encoder().insert_marker(kMarkerFillLine, "x"); }, 44},
    };
    for (const auto& c : kCases)
    {
        record.clear();
        EXPECT_EQ(c.call(encoding), -1) << c.error;
        EXPECT_EQ(record.code(), c.error);
    }
    EXPECT_EQ(encoding.encoder().stream_size(0), 0u);

    // Two lines complete one step of the vertical sub-sampling, so that the raw-line marker is
    // what terminate refuses.
    encoding.encode(line.data());
    encoding.encode(line.data());
    record.clear();
    EXPECT_EQ(encoding.encoder().terminate(kMarkerRawLine, false), -1);
    EXPECT_EQ(record.code(), 45);
}

TEST(EncoderMarkers, TextOfTheLongestLengthFollowsItsLengthByte)
{
    Encoding encoding(small_info(8, 1));
    // The longest text whose length fits in one byte. With 256 characters the length would need a
    // ninth bit, and insert_marker returns -1.
    const std::string text(255, 'q');
    ASSERT_EQ(encoding.encoder().insert_marker(kMarkerText, text.c_str()), 0);
    encoding.encoder().terminate(kMarkerEndOfImage, false);
    // Order symbol 6 and marker 6 take 12 bits, aligned to two bytes; then the length and the text.
    const Bytes& stream = encoding.streams()[0];
    ASSERT_GE(stream.size(), 2u + 1 + 255);
    // Bytes 0 and 1 hold the 12 code bits and their padding, byte 2 the length 255, and bytes 3 to
    // 257 the text.
    EXPECT_EQ(stream[2], 0xFF);
    EXPECT_EQ(std::string(stream.begin() + 3, stream.begin() + 3 + 255), text);
    EXPECT_EQ(encoding.encoder().insert_marker(kMarkerText, std::string(256, 'q').c_str()), -1);
}

TEST(EncoderStreams, CodesGoOutInChunksOf1024Bytes)
{
    struct Calls
    {
        std::vector<std::int32_t> counts;
    } calls;
    auto record = [](const std::uint8_t*, std::int32_t count, void* user)
    {
        static_cast<Calls*>(user)->counts.push_back(count);
        // Returning the full count accepts the chunk; a smaller one would count as a refusal.
        return count;
    };
    Info info = small_info(600, 60);
    void* users[kComponentCount] = {&calls, &calls, &calls, &calls, &calls};
    const Image image = make_image(600, 60,
                                   [](std::uint32_t x, std::uint32_t y)
                                   { return static_cast<std::uint8_t>((x * 2654435761u + y * 97u) >> 11); });
    const std::uint8_t* current = nullptr;
    // Holds the address of current, not of a line, so the loop below picks the next line by moving
    // current, without setting the callbacks again.
    void* in[kComponentCount] = {&current};
    info.set_callbacks(copy_line, in, record, users);
    CoreEnc encoder(info);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        current = image.line(y);
        encoder.encode_line();
    }
    const std::int32_t total = encoder.terminate(kMarkerEndOfImage, false);
    // Makes sure that at least two full chunks went out before the last one.
    ASSERT_GT(total, 2048);
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < calls.counts.size(); ++i)
    {
        sum += calls.counts[i];
        if (i + 1 < calls.counts.size())
        {
            EXPECT_EQ(calls.counts[i], 1024);
        }
    }
    // With 2500 bytes in total the calls would be 1024, 1024 and 452.
    EXPECT_EQ(calls.counts.back(), total % 1024);
    EXPECT_EQ(sum, total);
}

// Fill-pixel pages: the first line is one pending run; at the limit the run is written and a new one starts.
TEST(EncoderRuns, RunsSpanLinesUpToTheLimit)
{
    Info info = page_info(200, 100, true);
    Encoding encoding(info);
    const Bytes line(800, 0xFF);
    encoding.encode(line.data());
    EXPECT_EQ(encoding.encoder().stream_size(0), 0u);
    // Brings the page to 85 lines or 17000 pixels, still below the longest run of 17057, so
    // nothing is written yet.
    for (int y = 1; y < 85; ++y)
    {
        encoding.encode(line.data());
    }
    EXPECT_EQ(encoding.encoder().stream_size(0), 0u);
    encoding.encode(line.data());
    // Order symbol 0 (one bit) and the longest run (20 bits).
    EXPECT_EQ(encoding.encoder().stream_size(0), 3u);

    // An image that is a single pending run still ends with its run and the end marker.
    Encoding tiny(page_info(4, 2, true));
    // Uses the first 16 bytes of the long line, four pixels of four bytes; two such lines make the
    // 32 bytes expected at the end.
    tiny.encode(line.data());
    tiny.encode(line.data());
    EXPECT_GT(tiny.encoder().terminate(kMarkerEndOfImage, false), 0);
    Decoding decoding(page_info(4, 2, true), tiny.streams());
    ASSERT_TRUE(decoding.decode_all(2));
    EXPECT_EQ(decoding.sink().bytes, Bytes(32, 0xFF));
}

}  // namespace
}  // namespace alla::testing

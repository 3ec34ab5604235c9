/*
 * Codes small images, decodes them again and compares the decoder's bytes, return values and
 * recorded errors with what the image and its markers call for. One Info describes the image to
 * both sides, so its settings are completed before an Encoding or Decoding is built from it. The
 * codes travel between the two as Streams, one byte vector per component, which the damage tests
 * cut or alter on the way. Where an error is expected, an ErrorRecord attached to the Info yields
 * its code. From decode_line, a positive result means a line, 0 the end of the image and -1 an
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodecHarness.h"
#include "alla/HuffmanDec.h"

namespace alla::testing
{
namespace
{

std::uint8_t mixed_byte(std::uint32_t x, std::uint32_t y)
{
    if ((x / 6 + y / 3) % 3 == 0)
    {
        return 0x40;
    }
    return static_cast<std::uint8_t>(((x * 2654435761u) ^ (y * 40503u)) >> 12 & 0x1F);
}

// Lives outside the tests because keep_text has no user pointer through which it could reach a
// test's own variable.
std::vector<std::string> g_texts;
void keep_text(const std::uint8_t* text, std::uint32_t length)
{
    g_texts.emplace_back(reinterpret_cast<const char*>(text), length);
}

// Every marker an encoder can write, in one image: what comes out is the image as the markers make it.
TEST(DecoderMarkers, EveryMarkerDecodesAsTheEncoderMeantIt)
{
    Info info;
    info.set_image(24, 12, 8);
    info.set_separate_streams();
    info.set_tables(1, 1, 6);
    const Image image = make_image(24, 12, mixed_byte);
    Encoding encoding(info);
    Bytes expected;
    auto expect_line = [&](const std::uint8_t* line) { expected.insert(expected.end(), line, line + 24); };
    const std::uint8_t fillValue = 0x5A;
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        switch (y)
        {
            case 2:
                encoding.encode(image.line(y), kMarkerRunEnd);
                expect_line(image.line(y));
                break;
            case 3:
                encoding.encode(image.line(y), kMarkerRawLine);
                expect_line(image.line(y));
                break;
            case 4:
                ASSERT_EQ(encoding.encoder().insert_marker(kMarkerText, "page 1"), 0);
                encoding.encode(image.line(y), kMarkerCopyLine);  // line 5 repeats line 4
                expect_line(image.line(y));
                expect_line(image.line(y));
                ++y;
                break;
            case 7:
                encoding.encode(image.line(y), kMarkerFillLine, &fillValue);  // line 8 is the fill value
                expect_line(image.line(y));
                // mixed_byte cannot return 0x5A, so these 24 bytes can only match if the decoder
                // took the value from the marker.
                expected.insert(expected.end(), 24, fillValue);
                ++y;
                break;
            case 9:
                encoding.encode(image.line(y), kMarkerEndOfBand);
                expect_line(image.line(y));
                break;
            default:
                encoding.encode(image.line(y));
                expect_line(image.line(y));
                break;
        }
    }
    ASSERT_GT(encoding.encoder().terminate(kMarkerEndOfImage, false), 0);

    Decoding decoding(info, encoding.streams(), 5);
    // The list outlives a test run, so texts of an earlier run in the same process have to go
    // before the handler is set.
    g_texts.clear();
    decoding.decoder().set_text_handler(keep_text);
    ASSERT_TRUE(decoding.decode_all(image.height)) << decoding.decoder().error_code();
    EXPECT_EQ(decoding.sink().bytes, expected);
    EXPECT_EQ(g_texts, std::vector<std::string>{"page 1"});
}

// Band after band with one encoder and one decoder, each reset in between, with fill bytes that differ within
// the pixel (the tag byte's fill), so that the margins after a reset matter.
TEST(DecoderReset, ABandCodedAfterAResetIsCodedAsTheFirst)
{
    Info info;
    info.set_image(20, 6, 8);
    info.set_tag(2, 0);
    info.set_fill_bytes(0xFF, 0x01);
    info.set_separate_streams();
    const Image band =
        make_image(40, 6,
                   [](std::uint32_t i, std::uint32_t y)
                   { return i % 2 == 1 ? static_cast<std::uint8_t>((i / 2 + y) % 4) : mixed_byte(i / 2, y); });
    Encoding encoding(info);
    Streams bands[2];
    for (Streams& streams : bands)
    {
        // Emptied through a reference, so that the copy taken below holds the codes of this band
        // alone.
        for (auto& stream : encoding.streams())
        {
            stream.clear();
        }
        for (std::uint32_t y = 0; y < band.height; ++y)
        {
            encoding.encode(band.line(y));
        }
        // Has to come before the copy, which needs the end marker, and before the reset, which
        // prepares the encoder for the next band.
        encoding.encoder().terminate(kMarkerEndOfImage, false);
        streams = encoding.streams();
        encoding.encoder().reset();
    }
    ASSERT_EQ(bands[0][0], bands[1][0]);
    // The second band goes to a decoder that never saw the first, so nothing in it may depend on
    // the band before.
    Decoding decoding(info, bands[1]);
    ASSERT_TRUE(decoding.decode_all(band.height));
    EXPECT_EQ(decoding.sink().bytes, band.bytes);
}

TEST(DecoderEnd, EndOfImageInsideTheImageStaysRecorded)
{
    ErrorRecord record;
    Info info = page_info(30, 4, true);
    info.set_error_record(&record);
    const Image image = make_image(120, 4, mixed_byte);
    Decoding decoding(info, encode_image(info, image));
    for (int y = 0; y < 4; ++y)
    {
        ASSERT_GT(decoding.decoder().decode_line(), 0);
    }
    // All four lines are out, so the fifth call meets the end marker where a line should be. It
    // returns 0 and records 32, and a further call must repeat both instead of reading on.
    EXPECT_EQ(decoding.decoder().decode_line(), 0);
    EXPECT_EQ(record.code(), 32);
    EXPECT_EQ(decoding.decoder().decode_line(), 0);
    EXPECT_EQ(record.code(), 32);
    // Once the end of the image has been recorded as an error, terminate gives -1 in place of a
    // count of unread bytes.
    EXPECT_EQ(decoding.decoder().terminate(), -1);
}

TEST(DecoderEnd, TerminateGivesBackWhatWasReadAhead)
{
    Info info = page_info(30, 1, true);
    const Image image = make_image(120, 1, mixed_byte);
    const Streams streams = encode_image(info, image);
    Decoding decoding(info, streams);
    const std::int32_t consumed = decoding.decoder().decode_line();
    EXPECT_EQ(decoding.sink().bytes, image.bytes);
    const std::int32_t unconsumed = decoding.decoder().terminate();
    // Checked before the cast below, where -1 would turn into a huge unsigned number.
    ASSERT_GE(unconsumed, 0);
    std::size_t total = 0;
    for (const Bytes& stream : streams)
    {
        total += stream.size();
    }
    // Bytes used and bytes given back must add up over all five streams: with 40 bytes in total
    // and 33 consumed, terminate has to return 7.
    EXPECT_EQ(static_cast<std::size_t>(unconsumed),
              total - decoding.decoder().consumed_bytes(0) - decoding.decoder().consumed_bytes(1) -
                  decoding.decoder().consumed_bytes(2) - decoding.decoder().consumed_bytes(3) -
                  decoding.decoder().consumed_bytes(4));
    EXPECT_LE(consumed, static_cast<std::int32_t>(total));
}

// A marker coded after the last line stands before the end of the image, where the encoder writes its end marker
// straight behind it: a copy or a run end must not skip the bits up to the next byte boundary, a band end does.
TEST(DecoderEnd, MarkersAfterTheLastLineLeaveTheEndOfImageInPlace)
{
    for (const std::int32_t marker : {kMarkerRunEnd, kMarkerCopyLine, kMarkerEndOfBand})
    {
        SCOPED_TRACE(marker);
        ErrorRecord record;
        Info info;
        info.set_image(24, 5, 8);
        info.set_separate_streams();
        info.set_tables(1, 1, 6);
        info.set_error_record(&record);
        const Image image = make_image(24, 5, mixed_byte);
        Encoding encoding(info);
        for (std::uint32_t y = 0; y < image.height; ++y)
        {
            // Just the last line, y = 4, carries the marker under test; the others are coded with
            // none.
            encoding.encode(image.line(y), y + 1 == image.height ? marker : kNoMarker);
        }
        ASSERT_GT(encoding.encoder().terminate(kMarkerEndOfImage, false), 0);

        Decoding decoding(info, encoding.streams());
        ASSERT_TRUE(decoding.decode_all(image.height)) << record.code();
        // Exactly five lines may come out, so a copy marker behind the last line must not add a
        // sixth.
        EXPECT_EQ(decoding.sink().bytes, image.bytes);
        EXPECT_TRUE(record.ok());
    }
}

TEST(DecoderMarkers, StandaloneOperationsCheckTheirPlace)
{
    ErrorRecord record;
    Info info = page_info(10, 2, true);
    info.set_error_record(&record);
    info.set_tables(1, 1, 6);
    // Empty streams are enough, because the test calls feed_marker directly and decodes no line.
    Decoding decoding(info, Streams{});
    EXPECT_EQ(decoding.decoder().feed_marker(kMarkerRunEnd, 5), -1);
    EXPECT_EQ(record.code(), 30);
    // Cleared so that the check after the table switch speaks of that call alone. The switch is
    // accepted before any line and hands back the 5 it was given.
    record.clear();
    EXPECT_EQ(decoding.decoder().feed_marker(kMarkerTableSwitch, 5), 5);
    EXPECT_TRUE(record.ok());
    EXPECT_EQ(decoding.decoder().feed_marker(9, 0), -1);
    EXPECT_EQ(record.code(), 33);
}

TEST(DecoderOutput, ALineTheCallbackRefusesIsAnError)
{
    ErrorRecord record;
    Info info = page_info(10, 2, true);
    const Image image = make_image(40, 2, mixed_byte);
    const Streams streams = encode_image(info, image);
    // Attached after the encoding, so whatever the record holds comes from the decoder.
    info.set_error_record(&record);
    // Claims one byte fewer than it was offered. The decoder must treat any such short count as a
    // failed line: -1 and error 11.
    auto refuse = [](const std::uint8_t*, std::int32_t count, void*) { return count - 1; };
    StreamReader readers[kComponentCount];
    void* in[kComponentCount];
    for (int i = 0; i < kComponentCount; ++i)
    {
        // The decoder reads through these pointers, so readers, in and streams must all outlive
        // it.
        readers[i] = StreamReader{&streams[i]};
        in[i] = &readers[i];
    }
    info.set_callbacks(read_stream, in, refuse, in);
    CoreDec decoder(info);
    EXPECT_EQ(decoder.decode_line(), -1);
    EXPECT_EQ(record.code(), 11);
}

TEST(DecoderStreams, OneStreamLeavesTheOtherComponentsUncounted)
{
    Info info = page_info(16, 3, true);
    // Must be changed before both coding and decoding. All components then share stream 0, and the
    // other four counters stay at zero.
    info.separate_streams = 0;
    const Image image = make_image(64, 3, mixed_byte);
    Decoding decoding(info, encode_image(info, image));
    ASSERT_TRUE(decoding.decode_all(3));
    EXPECT_EQ(decoding.sink().bytes, image.bytes);
    EXPECT_GT(decoding.decoder().consumed_bytes(0), 0u);
    for (int component = 1; component < kComponentCount; ++component)
    {
        EXPECT_EQ(decoding.decoder().consumed_bytes(component), 0u);
    }
}

// Damaged streams end in an error or in some image, never in a read or write out of bounds or an endless loop:
// every truncation of every stream, and every single-bit change of the codes of a small page.
TEST(DecoderDamage, TruncatedAndAlteredStreamsStayWithinBounds)
{
    ErrorRecord record;
    Info info = page_info(40, 12, true);
    info.set_error_record(&record);
    const Image image = make_image(160, 12, mixed_byte);
    const Streams streams = encode_image(info, image);
    auto decode = [&](const Streams& damaged)
    {
        record.clear();
        Decoding decoding(info, damaged, 3);
        // Asks for 14 lines of a 12-line page, so that decoding also runs past the end. At most 12
        // * 160 + 2 * 160 = 2240 bytes may reach the sink.
        const bool whole = decoding.decode_all(image.height + 2);
        EXPECT_LE(decoding.sink().bytes.size(), image.bytes.size() + (2 * std::size_t{160}));
        return whole;
    };
    EXPECT_FALSE(decode(streams));  // two lines too many: the end of the image comes inside it
    EXPECT_EQ(record.code(), 32);

    int failures = 0;
    for (int component = 0; component < kComponentCount; ++component)
    {
        // Starts with the stream emptied and stops one byte short of its full size.
        for (std::size_t length = 0; length < streams[component].size(); ++length)
        {
            Streams damaged = streams;
            damaged[component].resize(length);
            failures += decode(damaged) ? 0 : 1;
        }
    }
    EXPECT_GT(failures, 0);
    for (std::size_t bit = 0; bit < streams[0].size() * 8; ++bit)
    {
        Streams damaged = streams;
        // Counts bits from the top of each byte: bit 10 is in byte 1 under the mask 0x80 >> 2 =
        // 0x20.
        damaged[0][bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        // The result is ignored, since an altered code can still be a valid one. What counts is
        // that the call returns and keeps the size limit in decode.
        decode(damaged);
    }
    Streams empty;
    EXPECT_FALSE(decode(empty));
}

// A code that needs bits past the end of its stream is not in the stream. Read as the 1 bits the reader supplies
// there, empty streams with marker table 6 once made an endless run of table switches.
TEST(DecoderDamage, AStreamThatEndsEarlyIsAnError)
{
    ErrorRecord record;
    Info info = page_info(12, 3, true);
    info.set_tables(1, 1, 6);
    info.set_error_record(&record);
    {
        Decoding decoding(info, Streams{});
        EXPECT_EQ(decoding.decoder().decode_line(), -1);
        EXPECT_EQ(record.code(), HuffmanDec::kErrorUndefinedCode);
    }
    const Image image = make_image(48, 3, mixed_byte);
    const Streams streams = encode_image(info, image);
    for (int component = 0; component < kComponentCount; ++component)
    {
        for (std::size_t length = 0; length < streams[component].size(); ++length)
        {
            Streams truncated = streams;
            truncated[component].resize(length);
            record.clear();
            Decoding decoding(info, truncated);
            // Asks for exactly the lines of the page, so the failure comes from the cut itself.
            // Even losing the last byte of one stream must be noticed.
            EXPECT_FALSE(decoding.decode_all(image.height)) << "stream " << component << " cut to " << length;
            EXPECT_FALSE(record.ok());
        }
    }
}

}  // namespace
}  // namespace alla::testing

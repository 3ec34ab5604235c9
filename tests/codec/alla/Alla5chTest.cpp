/*
 * Checks the Alla5ch page encoder through its public calls, with string streams as output. An
 * encoder is built on an array of kStreamCount stream pointers, then takes SetLineData and
 * EncodeLine for each line, then EndEncode once, and only after that reports GetEncodedSize. Page
 * supplies the streams and encode_lines drives the line loop with a byte pattern. The tests cover
 * the order in which arguments are checked, the limits on lines, which streams receive data, and
 * how a failing stream is reported; the header bytes are checked on their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "exception/Exceptions.h"
#include "imaging/ImageType.h"
#include "imaging/alla/Alla5ch.h"
#include "imaging/alla/Alla5chHeader.h"

namespace
{

using base::imaging::GetBytesPerPixel;
using base::imaging::ImageType;
using base::imaging::IsFourBytePixelType;
using base::imaging::alla::Alla5ch;
using base::imaging::alla::Alla5chHeader;

// The size comparison must come first: without it the unsigned subtraction would wrap for a text
// shorter than the ending, and compare would throw out_of_range.
bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Owns the output streams together with the pointer array the encoder expects. The pointers refer
// to this object's own streams, so a Page must stay where it was built; a moved one would still
// point into the old object.
struct Page
{
    std::array<std::ostringstream, Alla5ch::kStreamCount> streams;
    std::array<std::ostream*, Alla5ch::kStreamCount> pointers{};

    Page()
    {
        for (int i = 0; i < Alla5ch::kStreamCount; ++i)
        {
            pointers[i] = &streams[i];
        }
    }
    std::string stream(int i) const { return streams[i].str(); }
};

// Encodes lines of bytes from byteAt(x, y); lines == height unless a test wants too few or too many.
void encode_lines(Alla5ch& encoder, std::uint32_t lineSize, std::uint32_t lines,
                  std::uint8_t (*byteAt)(std::uint32_t, std::uint32_t))
{
    // lineSize counts bytes, not pixels: a Cmyk line of 200 pixels needs 800. The one buffer is
    // refilled for each line and is gone before the caller reaches EndEncode.
    std::vector<std::uint8_t> line(lineSize);
    for (std::uint32_t y = 0; y < lines; ++y)
    {
        for (std::uint32_t i = 0; i < lineSize; ++i)
        {
            line[i] = byteAt(i, y);
        }
        encoder.SetLineData(line.data(), lineSize, 0);
        encoder.EncodeLine();
    }
}

std::uint8_t fill_byte(std::uint32_t, std::uint32_t)
{
    return 0xFF;
}

// Repeatable noise from wrapping unsigned arithmetic, so a failure can be reproduced. Bits 13 to
// 20 of the sum are kept: i = 0, y = 1 gives 40503 >> 13 = 4, and i = 1, y = 0 gives 2654435761 >>
// 13 = 324027, whose low byte is 187.
std::uint8_t noise_byte(std::uint32_t i, std::uint32_t y)
{
    return static_cast<std::uint8_t>((i * 2654435761u + y * 40503u) >> 13);
}

TEST(ImageTypes, ClassifyEveryCodeAndRefuseOthers)
{
    const struct
    {
        std::uint32_t type;
        bool fourBytes;
    } kTypes[] = {{ImageType::Bgra, true},
                  {ImageType::Cmyk, true},
                  {ImageType::K, false},
                  {ImageType::LineCodedK, false},
                  {ImageType::LineCodedCmyk, true}};
    for (const auto& t : kTypes)
    {
        EXPECT_EQ(IsFourBytePixelType(t.type), t.fourBytes) << t.type;
        EXPECT_EQ(GetBytesPerPixel(t.type), t.fourBytes ? 4 : 1) << t.type;
    }
    // The largest value is tried as well because it would turn into -1 if the code were ever
    // handled as a signed number.
    for (const std::uint32_t invalid : {5u, 0xFFFFFFFFu})
    {
        try
        {
            GetBytesPerPixel(invalid);
            ADD_FAILURE() << invalid;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "Invalid type is specified.");
        }
        EXPECT_THROW(IsFourBytePixelType(invalid), std::invalid_argument);
    }
}

TEST(Alla5chConstruction, ReportsTheFirstFailingCheck)
{
    Page page;
    // Only the entry at index 3 is null. It is paired with type K below, whose pages leave that
    // stream empty, which shows that every pointer is required whether or not it will be used.
    std::ostream* fourthMissing[Alla5ch::kStreamCount] = {page.pointers[0], page.pointers[1], page.pointers[2], nullptr,
                                                          page.pointers[4]};
    // Rows with several bad arguments fix the order of the checks. Type 7 comes with null streams
    // and zero sizes and must still be reported as an invalid type; Cmyk with null streams and
    // width 0 must report the streams. Bgra and the two line-coded types are valid codes, yet the
    // encoder does not take them as input.
    const struct
    {
        std::uint32_t type;
        std::ostream* const* streams;
        std::uint32_t width;
        std::uint32_t height;
        const char* message;  // the exception's text, or the end of its located text
        bool located;
    } kCases[] = {
        {ImageType::Bgra, page.pointers.data(), 10, 10, "The imageType you specified is not supported.", false},
        {ImageType::LineCodedK, page.pointers.data(), 10, 10, "The imageType you specified is not supported.", false},
        {ImageType::LineCodedCmyk, page.pointers.data(), 10, 10, "The imageType you specified is not supported.",
         false},
        {7, nullptr, 0, 0, "Invalid type is specified.", false},
        {ImageType::Cmyk, nullptr, 0, 10, "outStream is null.\n", true},
        {ImageType::Cmyk, page.pointers.data(), 0, 10, "width is 0.\n", true},
        {ImageType::K, page.pointers.data(), 10, 0, "height is 0.\n", true},
        {ImageType::K, fourthMissing, 10, 10, "one of content in outStream array is null.\n", true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            Alla5ch encoder(c.type, c.width, c.height, c.streams);
            ADD_FAILURE() << "constructed";
        }
        catch (const base::exception::NotSupportedException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        catch (const std::invalid_argument& e)
        {
            // A located text starts with the source path and ends with " : " and the message. Only
            // its two ends are compared, so whatever stands between them may change without
            // breaking the test.
            if (c.located)
            {
                EXPECT_TRUE(ends_with(e.what(), std::string(" : ") + c.message)) << e.what();
                EXPECT_EQ(std::string(e.what()).find("src/base/imaging/alla/Alla5ch"), 0u) << e.what();
            }
            else
            {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

TEST(Alla5chLines, SetLineDataStaysWithinTheLine)
{
    Page page;
    Alla5ch encoder(ImageType::Cmyk, 10, 2, page.pointers.data());
    // Ten Cmyk pixels make a stride of 40 bytes. The buffer has one byte more, so the refused size
    // of 41 still describes memory that exists.
    std::vector<std::uint8_t> bytes(41, 0x11);
    EXPECT_NO_THROW(encoder.SetLineData(bytes.data(), 40, 0));
    // Size and offset are judged together: 1 byte at 39 ends exactly at 40 and fits, while 2 bytes
    // at 39 would end at 41 and are refused.
    EXPECT_NO_THROW(encoder.SetLineData(bytes.data(), 1, 39));
    const struct
    {
        const std::uint8_t* data;
        std::uint32_t size;
        std::uint32_t offset;
        const char* message;
    } kRefused[] = {
        {bytes.data(), 41, 0, "you specified a size that surpass stride.\n"},
        {bytes.data(), 2, 39, "you specified a size that surpass stride.\n"},
        {nullptr, 4, 0, "pData is null.\n"},
        {bytes.data(), 0, 0, "sizeData is 0.\n"},
    };
    for (const auto& r : kRefused)
    {
        try
        {
            encoder.SetLineData(r.data, r.size, r.offset);
            ADD_FAILURE() << r.message;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_TRUE(ends_with(e.what(), r.message)) << e.what();
        }
    }
}

TEST(Alla5chLines, EndEncodeWantsEveryLineOnce)
{
    // One line too few and one too many for a height of 5. The lines are encoded outside the try
    // block, so the sixth line itself must be accepted and the miscount must surface in EndEncode,
    // with the same message in both cases.
    for (const std::uint32_t lines : {4u, 6u})
    {
        Page page;
        Alla5ch encoder(ImageType::K, 16, 5, page.pointers.data());
        encode_lines(encoder, 16, lines, noise_byte);
        try
        {
            encoder.EndEncode();
            ADD_FAILURE() << lines;
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ(e.what(), "count of calling EncodeLine is lacking");
        }
    }
    Page page;
    Alla5ch encoder(ImageType::K, 16, 5, page.pointers.data());
    encode_lines(encoder, 16, 5, noise_byte);
    // The size is refused until the page has been ended, even though all five lines are in.
    EXPECT_THROW(encoder.GetEncodedSize(), std::logic_error);
    encoder.EndEncode();
    EXPECT_GT(encoder.GetEncodedSize(), 0u);
    try
    {
        // A second call gets a message of its own, distinct from the one for a wrong number of
        // lines.
        encoder.EndEncode();
        ADD_FAILURE();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "You might call this function twice.");
    }
}

TEST(Alla5chStreams, FillPixelPageNeedsNoLiterals)
{
    Page page;
    Alla5ch encoder(ImageType::Cmyk, 200, 100, page.pointers.data());
    EXPECT_EQ(encoder.GetEncodedImageType(), ImageType::LineCodedCmyk);
    encode_lines(encoder, 800, 100, fill_byte);
    encoder.EndEncode();
    for (int i = 1; i < Alla5ch::kStreamCount; ++i)
    {
        // Each stream after the first receives exactly one byte, so the total is the length of
        // stream 0 plus 4.
        EXPECT_EQ(page.stream(i), "A") << i;
    }
    EXPECT_EQ(encoder.GetEncodedSize(), page.stream(0).size() + 4);
}

TEST(Alla5chStreams, OneBytePageUsesStreamsZeroAndTwo)
{
    Page page;
    Alla5ch encoder(ImageType::K, 33, 7, page.pointers.data());
    EXPECT_EQ(encoder.GetEncodedImageType(), ImageType::LineCodedK);
    encode_lines(encoder, 33, 7, noise_byte);
    encoder.EndEncode();
    EXPECT_FALSE(page.stream(0).empty());
    // More than one byte is required because a page without literals leaves a lone "A" here, as
    // the blank page below shows.
    EXPECT_GT(page.stream(2).size(), 1u);
    for (const int unused : {1, 3, 4})
    {
        EXPECT_TRUE(page.stream(unused).empty()) << unused;
    }

    Page blank;
    Alla5ch blankEncoder(ImageType::K, 33, 7, blank.pointers.data());
    // For one-byte pixels the blank value is 0, where the Cmyk pages use 0xFF.
    encode_lines(blankEncoder, 33, 7, [](std::uint32_t, std::uint32_t) { return std::uint8_t{0}; });
    blankEncoder.EndEncode();
    EXPECT_EQ(blank.stream(2), "A");
}

TEST(Alla5chStreams, CountsOnlyWhatFollowsTheStartPositions)
{
    Page page;
    const std::string earlier(100, 'x');
    for (auto& stream : page.streams)
    {
        // Writing through the stream also moves its put position to 100, so the encoder starts
        // behind existing content.
        stream << earlier;
    }
    Alla5ch encoder(ImageType::Cmyk, 200, 100, page.pointers.data());
    encode_lines(encoder, 800, 100, fill_byte);
    encoder.EndEncode();
    for (int i = 1; i < Alla5ch::kStreamCount; ++i)
    {
        EXPECT_EQ(page.stream(i), earlier + "A") << i;
    }
    // The 100 earlier bytes are taken off for stream 0, and the other four streams count one new
    // byte each, not 101.
    EXPECT_EQ(encoder.GetEncodedSize(), page.stream(0).size() - 100 + 4);
}

// A stream that refuses every byte past its capacity, as a full disk would.
class CappedBuffer : public std::streambuf
{
public:
    explicit CappedBuffer(std::size_t capacity) : m_capacity(capacity) {}

protected:
    // No put area is ever set, so each character written arrives here one at a time and the limit
    // is exact to the byte. Returning eof makes the owning ostream set its badbit.
    int_type overflow(int_type c) override
    {
        if (m_written >= m_capacity || traits_type::eq_int_type(c, traits_type::eof()))
        {
            return traits_type::eof();
        }
        ++m_written;
        return c;
    }
    // Makes tellp() work by reporting the count of accepted bytes whatever is asked for. The base
    // class version returns -1, which would look like a failed stream before anything had been
    // written.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(static_cast<off_type>(m_written));
    }

private:
    std::size_t m_capacity;
    std::size_t m_written = 0;
};

TEST(Alla5chStreams, AFailedStreamIsReportedByTheEndOfThePage)
{
    for (const int failing : {0, 2})
    {
        Page page;
        CappedBuffer capped(64);
        std::ostream cappedStream(&capped);
        // The pointer is swapped before the encoder is built, so all output meant for this stream
        // meets the 64 byte limit.
        page.pointers[failing] = &cappedStream;
        // Construction, lines and end are wrapped together because the test only asks that the
        // error appears by the end of the page, not in which call.
        auto encodePage = [&]
        {
            Alla5ch encoder(ImageType::Cmyk, 300, 40, page.pointers.data());
            encode_lines(encoder, 1200, 40, noise_byte);
            encoder.EndEncode();
        };
        EXPECT_THROW(encodePage(), std::runtime_error) << failing;
    }
}

TEST(Alla5chHeaderBytes, WritesTwelveLittleEndianWords)
{
    // The explicit lengths are needed because the literals contain zero bytes, at which a plain
    // conversion to string would stop. The tail holds the four constructor numbers in order, low
    // byte first: 10 is 0A, 20 is 14, 30 is 1E and 40 is 28.
    const std::string tail = std::string("\x0A\0\0\0\x14\0\0\0\x1E\0\0\0\x28\0\0\0", 16);
    const std::string head = std::string("\x20\0\0\0", 4);
    const std::string middle = std::string("\x10\x32\x04\0\xA1\x42\0\0\0\0\xFF\0", 12) + std::string(12, '\0');
    const struct
    {
        bool fourBytes;
        std::string layout;
    } kCases[] = {{true, std::string("\x00\x01\x01\x40", 4)}, {false, std::string("\x08\x01\x00\x00", 4)}};
    for (const auto& c : kCases)
    {
        std::ostringstream out;
        Alla5chHeader(c.fourBytes, 10, 20, 30, 40).Write(out);
        // The parts add up to 4 + 4 + 24 + 16 = 48 bytes, twelve words of four. Only the second
        // word depends on fourBytes.
        std::string expected = head;
        expected += c.layout;
        expected += middle;
        expected += tail;
        EXPECT_EQ(out.str(), expected);
        EXPECT_EQ(out.str().size(), Alla5chHeader::kSize);
    }
}

}  // namespace

#include "imaging/jbf/LibJbf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "JbigDecoder.h"
#include "exception/Exceptions.h"
#include "imaging/jbf/ThresholdMatrix.h"

namespace
{

using base::imaging::jbf::GetBuiltInThresholdMatrix;
using base::imaging::jbf::kThresholdMatrixHeight;
using base::imaging::jbf::kThresholdMatrixWidth;
using base::imaging::jbf::LibJbf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;
using tests::jbf::DecodeJbig;

constexpr std::uint32_t kK = 2;
constexpr std::uint32_t kBitsPerByte = 8;
constexpr char kSourceFile[] = "src/base/imaging/jbf/LibJbf";

// A K page: a ramp across with a ripple down, so that every tone and every matrix position appear.
std::uint8_t Sample(std::uint32_t x, std::uint32_t y)
{
    return static_cast<std::uint8_t>((x * 7 + y * 3 + (x * y) % 11) % 256);
}

// What the page must decode to: black where the sample reaches the threshold of the tile anchored at (0, 0).
std::vector<std::uint8_t> ExpectedBits(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t bytesPerLine = (width + kBitsPerByte - 1) / kBitsPerByte;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(bytesPerLine) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const auto threshold = GetBuiltInThresholdMatrix()[(y % kThresholdMatrixHeight) * kThresholdMatrixWidth +
                                                               x % kThresholdMatrixWidth];
            if (Sample(x, y) >= threshold)
            {
                bits[y * bytesPerLine + x / kBitsPerByte] |= static_cast<std::uint8_t>(0x80u >> (x % kBitsPerByte));
            }
        }
    }
    return bits;
}

// Sets and encodes every line, the first part of each line and the rest in two calls.
void EncodePage(LibJbf& encoder)
{
    std::vector<std::uint8_t> line(encoder.GetLineSize());
    for (std::uint32_t y = 0; y < encoder.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < encoder.GetWidth(); ++x)
        {
            line[x] = Sample(x, y);
        }
        const std::size_t split = line.size() / 3;
        if (split > 0)
        {
            encoder.SetLineData(line.data(), split, 0);
        }
        encoder.SetLineData(line.data() + split, line.size() - split, split);
        encoder.EncodeLine();
    }
}

// Runs action and returns the text of what it threw, or "" when it threw nothing; the type must be E.
template <typename E>
std::string ThrownText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const E& error)
    {
        return error.what();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "wrong exception type: " << error.what();
        return error.what();
    }
    return "";
}

TEST(LibJbf, PageDecodesToTheDitheredSamples)
{
    for (const std::uint32_t width : {13u, 150u})
    {
        SCOPED_TRACE(testing::Message() << "width " << width);
        constexpr std::uint32_t kHeight = 70;  // past the matrix height
        const std::string before(100, 'x');
        std::ostringstream stream(before, std::ios::ate);

        LibJbf encoder(kK, width, kHeight, &stream);
        EXPECT_EQ(stream.str().size(), before.size() + 20) << "the header is written by the constructor";
        EncodePage(encoder);
        encoder.EndEncode();

        const std::string written = stream.str();
        EXPECT_EQ(written.substr(0, before.size()), before);
        EXPECT_EQ(encoder.GetResultSize(), written.size() - before.size());
        EXPECT_EQ(encoder.GetWidth(), width);
        EXPECT_EQ(encoder.GetHeight(), kHeight);
        EXPECT_EQ(encoder.GetLineSize(), width);
        EXPECT_EQ(encoder.GetEncodedImageType(), kK);

        const auto decoded = DecodeJbig(std::vector<std::uint8_t>(written.begin() + before.size(), written.end()));
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, kHeight);
        EXPECT_TRUE(decoded.bits == ExpectedBits(width, kHeight));
    }
}

TEST(LibJbf, ConstructorRefusesWhatItCannotEncode)
{
    std::ostringstream stream;
    // Located texts name this source file and end with the message and a line feed.
    EXPECT_THAT(ThrownText<base::exception::NotSupportedException>([&] { LibJbf(1, 8, 8, &stream); }),
                AllOf(HasSubstr(kSourceFile), EndsWith("The imageType you specified is not supported.\n")));
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { LibJbf(7, 8, 8, &stream); }), "Invalid type is specified.");
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { LibJbf(kK, 8, 8, nullptr); }),
                AllOf(StartsWith(kSourceFile), EndsWith(" : outStream is null.\n")));
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { LibJbf(kK, 0, 8, &stream); }),
                AllOf(StartsWith(kSourceFile), EndsWith(" : width is 0.\n")));
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { LibJbf(kK, 8, 0, &stream); }),
                AllOf(StartsWith(kSourceFile), EndsWith(" : height is 0.\n")));
    EXPECT_EQ(ThrownText<std::logic_error>([&] { LibJbf(kK, 32769, 8, &stream); }), "jbfEncodeWriteHeader fail!");
    EXPECT_EQ(stream.str(), "");
}

TEST(LibJbf, SetLineDataStaysInsideTheLine)
{
    std::ostringstream stream;
    LibJbf encoder(kK, 13, 2, &stream);
    const std::vector<std::uint8_t> data(14, 0x80);
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(data.data(), 13, 0); }), "");
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(data.data(), 1, 12); }), "");
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(data.data(), 14, 0); }),
                EndsWith(" : you specified a size that surpass stride.\n"));
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(data.data(), 1, 13); }),
                EndsWith(" : you specified a size that surpass stride.\n"));
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(nullptr, 1, 0); }),
                EndsWith(" : pData is null.\n"));
    EXPECT_THAT(ThrownText<std::invalid_argument>([&] { encoder.SetLineData(data.data(), 0, 0); }),
                EndsWith(" : sizeData is 0.\n"));
}

TEST(LibJbf, ThePageEndsOnceAfterEveryLine)
{
    constexpr char kLacking[] = "count of calling EncodeLine is lacking";
    std::ostringstream stream;
    LibJbf encoder(kK, 16, 3, &stream);
    std::vector<std::uint8_t> line(16, 200);
    for (int y = 0; y < 2; ++y)
    {
        encoder.SetLineData(line.data(), line.size(), 0);
        encoder.EncodeLine();
    }
    EXPECT_THAT(ThrownText<std::logic_error>([&] { encoder.EndEncode(); }), EndsWith(kLacking + std::string("\n")));
    encoder.SetLineData(line.data(), line.size(), 0);
    encoder.EncodeLine();
    // Every line is in, but the page has not ended yet.
    EXPECT_THAT(ThrownText<std::logic_error>([&] { (void)encoder.GetResultSize(); }), HasSubstr(kLacking));
    EXPECT_EQ(ThrownText<std::logic_error>([&] { encoder.EndEncode(); }), "");
    EXPECT_EQ(encoder.GetResultSize(), stream.str().size());
    EXPECT_THAT(ThrownText<std::logic_error>([&] { encoder.EndEncode(); }),
                EndsWith("You might call this function twice.\n"));

    // A line too many is as wrong as one too few.
    std::ostringstream other;
    LibJbf tooMany(kK, 16, 1, &other);
    for (int y = 0; y < 2; ++y)
    {
        tooMany.SetLineData(line.data(), line.size(), 0);
        tooMany.EncodeLine();
    }
    EXPECT_THAT(ThrownText<std::logic_error>([&] { tooMany.EndEncode(); }), HasSubstr(kLacking));
}

// Takes at most limit bytes, then refuses every further one, as a full disk does.
class LimitedBuffer : public std::streambuf
{
public:
    explicit LimitedBuffer(std::size_t limit) : m_limit(limit) {}

protected:
    int_type overflow(int_type byte) override
    {
        if (traits_type::eq_int_type(byte, traits_type::eof()) || m_taken >= m_limit)
        {
            return traits_type::eof();
        }
        ++m_taken;
        return byte;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        return offset == 0 && direction == std::ios_base::cur ? pos_type(static_cast<off_type>(m_taken))
                                                              : pos_type(off_type(-1));
    }

private:
    std::size_t m_limit;
    std::size_t m_taken = 0;
};

// Encodes a page onto a stream that takes limit bytes; returns the text of the runtime_error that stopped it
// and whether it came from EndEncode.
std::pair<std::string, bool> EncodeOntoLimitedStream(std::size_t limit)
{
    LimitedBuffer buffer(limit);
    std::ostream stream(&buffer);
    try
    {
        LibJbf encoder(kK, 150, 70, &stream);
        EncodePage(encoder);
        try
        {
            encoder.EndEncode();
        }
        catch (const std::runtime_error& error)
        {
            return {error.what(), true};
        }
        EXPECT_EQ(encoder.GetResultSize(), limit) << "a page that fits exactly";
        return {"", true};
    }
    catch (const std::runtime_error& error)
    {
        return {error.what(), false};
    }
}

TEST(LibJbf, AFailedStreamFailsThePageAtTheLatestWhenItEnds)
{
    std::ostringstream whole;
    {
        LibJbf encoder(kK, 150, 70, &whole);
        EncodePage(encoder);
        encoder.EndEncode();
    }
    const std::size_t pageSize = whole.str().size();

    EXPECT_EQ(EncodeOntoLimitedStream(pageSize), std::make_pair(std::string(), true));
    // The last byte of the page is lost: only the end of the page can tell.
    const auto lastByteLost = EncodeOntoLimitedStream(pageSize - 1);
    EXPECT_THAT(lastByteLost.first, AllOf(StartsWith(kSourceFile), EndsWith(" : outStream has failed.\n")));
    EXPECT_TRUE(lastByteLost.second);
    // Lost early: the next line already refuses to go on.
    const auto lostEarly = EncodeOntoLimitedStream(30);
    EXPECT_THAT(lostEarly.first, EndsWith(" : outStream has failed.\n"));
    EXPECT_FALSE(lostEarly.second);

    // A stream failed before the page began.
    std::ostringstream failed;
    failed.setstate(std::ios_base::badbit);
    LibJbf encoder(kK, 8, 1, &failed);
    const std::vector<std::uint8_t> line(8, 0);
    encoder.SetLineData(line.data(), line.size(), 0);
    EXPECT_THAT(ThrownText<std::runtime_error>([&] { encoder.EncodeLine(); }), EndsWith("outStream has failed.\n"));
    EXPECT_THAT(ThrownText<std::logic_error>([&] { (void)encoder.GetResultSize(); }), HasSubstr("lacking"));
}

}  // namespace

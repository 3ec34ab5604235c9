/*
 * Runs generated bi-level images through the encoder and judges the bytes by decoding them with an
 * independent decoder and by taking the stripes apart. MakeImage gives the pixels, Encode drives
 * an Encoder through the calling sequence, and the result goes to DecodeJbig or, with the header
 * cut off by Tail, to SplitStripes. The sequence is initialisation, parameters and output handler,
 * optional header, start, then the lines. The remaining tests break that order or the parameters
 * and check that the first error stays in the context until it is initialised again.
 */
#include "jbf/JbfEncoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JbigDecoder.h"

namespace
{

using namespace jbf;
using tests::jbf::DecodeJbig;

constexpr std::uint32_t kBitsPerByte = 8;

// One bit per pixel, 1 for black, with the leftmost pixel in a byte's top bit. Lines start on byte
// boundaries.
struct Image
{
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> bits;

    // Rounds up to whole bytes: 13 pixels take (13 + 7) / 8 = 2.
    std::uint32_t BytesPerLine() const { return (width + kBitsPerByte - 1) / kBitsPerByte; }
    const std::uint8_t* Line(std::uint32_t y) const { return bits.data() + std::size_t{y} * BytesPerLine(); }
};

enum class Content
{
    White,
    Black,
    Noise,     // each pixel black with probability one half
    Sparse,    // a few black pixels in white
    Glyphs,    // solid boxes on white, as text gives
    BlackTop,  // the first line black, everything else white
};

// Padding bits beyond the width are left 0 here; the encoder must not depend on that (see WithDirtyPadding).
Image MakeImage(std::uint32_t width, std::uint32_t height, Content content, std::uint32_t seed = 1)
{
    Image image{width, height, {}};
    const std::uint32_t bytesPerLine = image.BytesPerLine();
    image.bits.assign(static_cast<std::size_t>(bytesPerLine) * height, 0);
    // The standard fixes this generator's output, so a seed gives the same image on any platform.
    std::mt19937 random(seed);
    // For x = 10 this sets 0x80 >> 2 = 0x20 in the line's second byte. It only ever adds black,
    // hence the buffer filled with zeros before.
    auto set = [&](std::uint32_t x, std::uint32_t y)
    { image.bits[y * bytesPerLine + x / kBitsPerByte] |= static_cast<std::uint8_t>(0x80u >> (x % kBitsPerByte)); };
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const bool black =
                content == Content::Black || (content == Content::Noise && random() % 2 == 0) ||
                (content == Content::Sparse && random() % 37 == 0) ||
                (content == Content::Glyphs && y % 12 >= 3 && y % 12 < 10 && x % 9 >= 2 && (x / 9 + y / 12) % 5 != 0) ||
                (content == Content::BlackTop && y == 0);
            if (black)
            {
                set(x, y);
            }
        }
    }
    return image;
}

// The same pixels with every padding bit set.
Image WithDirtyPadding(Image image)
{
    // Works on a copy, so the caller keeps the image with clean padding to compare with.
    const std::uint32_t tail = image.width % kBitsPerByte;
    if (tail != 0)
    {
        for (std::uint32_t y = 0; y < image.height; ++y)
        {
            // Touches the line's last byte only. Width 13 has tail 5, and 0xFF >> 5 = 0x07 sets
            // the three unused low bits.
            image.bits[(y + 1) * image.BytesPerLine() - 1] |= static_cast<std::uint8_t>(0xFFu >> tail);
        }
    }
    return image;
}

// The encoder hands over its output one byte per call; user is the vector given to Configure's
// handler call.
void Append(JbfEncodeContext*, int byte, void* user)
{
    static_cast<std::vector<std::uint8_t>*>(user)->push_back(static_cast<std::uint8_t>(byte));
}

// Owns a context together with the vector its output goes to. Configure registers that vector by
// address, so the object has to stay in place from then on.
class Encoder
{
public:
    explicit Encoder(std::int32_t mode = kJbfModeDefault) : m_pContext(std::make_unique<JbfEncodeContext>())
    {
        // The result is kept instead of checked here, so a test can look at it through InitResult.
        m_initResult = jbfEncodeInit(m_pContext.get(), mode, kJbfInterfaceVersion, kJbfInterfaceRevision,
                                     sizeof(JbfEncodeContext));
    }

    JbfEncodeContext* operator->() { return m_pContext.get(); }
    JbfEncodeContext* Get() { return m_pContext.get(); }
    std::uint32_t InitResult() const { return m_initResult; }
    std::vector<std::uint8_t>& Output() { return m_output; }

    // Returns the first failing call's code and skips the calls after it. Values out of range
    // still give kJbfOk here; they are refused when the header is written or coding starts.
    std::uint32_t Configure(std::uint32_t width, std::uint32_t height, std::uint32_t linesPerStripe)
    {
        std::uint32_t result = jbfSetImageSize(Get(), width, height);
        result = result != kJbfOk ? result : jbfSetStripeHeight(Get(), linesPerStripe);
        return result != kJbfOk ? result : jbfEncodeSetOutputHandler(Get(), Append, &m_output);
    }

private:
    std::unique_ptr<JbfEncodeContext> m_pContext;
    std::uint32_t m_initResult;
    std::vector<std::uint8_t> m_output;
};

// Runs the whole calling sequence and returns what was written.
std::vector<std::uint8_t> Encode(const Image& image, std::uint32_t linesPerStripe, std::int32_t mode = kJbfModeDefault,
                                 bool writeHeader = true)
{
    // EXPECT is used throughout because the fatal ASSERT macros need a function that returns void.
    Encoder encoder(mode);
    EXPECT_EQ(encoder.InitResult(), kJbfOk);
    EXPECT_EQ(encoder.Configure(image.width, image.height, linesPerStripe), kJbfOk);
    if (writeHeader)
    {
        EXPECT_EQ(jbfEncodeWriteHeader(encoder.Get()), kJbfOk);
    }
    EXPECT_EQ(jbfEncodeStart(encoder.Get()), kJbfOk);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        EXPECT_EQ(jbfEncodeLine(encoder.Get(), image.Line(y)), kJbfOk);
    }
    // No closing call is needed: the image's last line also finishes the last stripe, even a short
    // one.
    return encoder.Output();
}

// Splits the image data (after the header) into the stripes' coded data, each of which must end in ESC SDNORM.
// Every other 0xFF must be stuffed with 0x00, and no coded data may end in 0x00.
std::vector<std::vector<std::uint8_t>> SplitStripes(const std::vector<std::uint8_t>& data)
{
    // One stripe is open at any time. An end marker closes it and opens the next, so well-formed
    // data leaves an empty one at the end, which is removed. The bytes 12 FF 00 34 FF 02 give the
    // single stripe 12 FF 34.
    std::vector<std::vector<std::uint8_t>> stripes(1);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        if (data[i] != 0xFF)
        {
            stripes.back().push_back(data[i]);
            continue;
        }
        EXPECT_LT(i + 1, data.size()) << "0xFF at the end";
        // EXPECT_LT does not leave the function, so this break keeps the next access inside the
        // data.
        if (i + 1 >= data.size())
        {
            break;
        }
        if (data[i + 1] == 0x02)
        {
            // A stripe may have no coded bytes, and back() must not be called then. Data ending in
            // a stuffed FF 00 passes, because only the FF was kept.
            EXPECT_TRUE(stripes.back().empty() || stripes.back().back() != 0x00) << "coded data ends in 0x00";
            stripes.emplace_back();
        }
        else
        {
            EXPECT_EQ(data[i + 1], 0x00) << "unstuffed 0xFF at " << i;
            stripes.back().push_back(0xFF);
        }
        // Skips the second byte of the pair, which would otherwise be read as coded data.
        ++i;
    }
    EXPECT_TRUE(stripes.back().empty()) << "data after the last SDNORM";
    stripes.pop_back();
    return stripes;
}

// The clamp makes a vector shorter than from give an empty result instead of an iterator past its
// end.
std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())), bytes.end()};
}

struct RoundTripCase
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t linesPerStripe;
    Content content;
};

const RoundTripCase kRoundTrips[] = {
    {13, 7, 3, Content::Noise},        // odd width; stripes of 3, 3 and 1 lines, statistics carried over
    {1, 9, 4, Content::Noise},         // one pixel a line
    {8, 1, 1, Content::Black},         // one byte, one line
    {64, 129, 128, Content::Black},    // a second stripe of a single line
    {77, 59, 1, Content::Noise},       // every line its own stripe
    {200, 60, 60, Content::Sparse},    // one stripe, as the page encoder sets it
    {333, 40, 1000, Content::Glyphs},  // stripe taller than the image
    {100, 50, 7, Content::White},      // every pixel an MPS
    // Its first pixel, the only one of context 0 on that line, makes black context 0's MPS, so the white lines
    // from the fourth on are coded while white is context 0's LPS.
    {515, 33, 16, Content::BlackTop},
    {4099, 20, 20, Content::Glyphs},  // long lines with long white runs
    {kJbfMaxWidth, 3, 2, Content::Sparse},
};

TEST(JbfEncoder, LibjbigDecodesTheVeryBitsThatWentIn)
{
    for (const RoundTripCase& c : kRoundTrips)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", L0 " << c.linesPerStripe << ", content "
                                        << static_cast<int>(c.content));
        const Image image = MakeImage(c.width, c.height, c.content);
        // Coded with dirty padding but compared with the clean image below, so padding bits that
        // influenced the coding would show up as wrong pixels.
        const std::vector<std::uint8_t> entity = Encode(WithDirtyPadding(image), c.linesPerStripe);

        const auto decoded = DecodeJbig(entity);
        // Stops here on a decoding error, as the size and pixels would mean nothing.
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        EXPECT_TRUE(decoded.bits == image.bits);

        const auto stripes = SplitStripes(Tail(entity, kJbfHeaderSize));
        // Rounds up, because a last partial stripe counts: 7 lines in stripes of 3 give 9 / 3 = 3,
        // and 40 lines in stripes of 1000 give 1039 / 1000 = 1.
        EXPECT_EQ(stripes.size(), (c.height + c.linesPerStripe - 1) / c.linesPerStripe);
    }
}

TEST(JbfEncoder, WhiteImageCodesToAFewBytes)
{
    const auto entity = Encode(MakeImage(2000, 300, Content::White), 300);
    const auto stripes = SplitStripes(Tail(entity, kJbfHeaderSize));
    ASSERT_EQ(stripes.size(), 1u);
    // The limit covers 2000 x 300 = 600000 pixels and leaves out the stuffing and the end marker,
    // which SplitStripes has removed.
    EXPECT_LE(stripes[0].size(), 4u);
    EXPECT_EQ(DecodeJbig(entity).error, "");
}

TEST(JbfEncoder, HeaderHoldsTheImageParameters)
{
    const auto entity = Encode(MakeImage(13, 7, Content::Noise), 3);
    // Width 13, height 7 and stripe height 3 stand as four-byte numbers, high byte first, from
    // offsets 4, 8 and 12.
    const std::vector<std::uint8_t> expected = {0, 0, 1, 0, 0, 0, 0, 13, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(entity.begin(), entity.begin() + kJbfHeaderSize), expected);

    // The bytes of these values differ from each other, so a swapped byte order would show. The
    // stripe height 0x10203 exceeds the 0x105 lines of the image and is still written as given.
    const auto wide = Encode(MakeImage(0x1234, 0x105, Content::Sparse), 0x10203);
    const std::vector<std::uint8_t> wideExpected = {0,    0,    1, 0, 0, 0, 0x12, 0x34, 0, 0,
                                                    0x01, 0x05, 0, 1, 2, 3, 0,    0,    0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(wide.begin(), wide.begin() + kJbfHeaderSize), wideExpected);
}

TEST(JbfEncoder, ModesAndLeavingOutTheHeaderChangeNothingElse)
{
    const Image image = MakeImage(45, 30, Content::Noise, 7);
    // 30 lines in stripes of 8 make four stripes, the last of 6 lines, so the modes are also
    // compared across stripe ends.
    const auto reference = Encode(image, 8);
    for (std::int32_t mode = 1; mode <= kJbfModeLastAccepted; ++mode)
    {
        EXPECT_EQ(Encode(image, 8, mode), reference) << "mode " << mode;
    }
    // Without the header the output begins with the first stripe's coded data.
    EXPECT_EQ(Encode(image, 8, kJbfModeDefault, false), Tail(reference, kJbfHeaderSize));
}

TEST(JbfEncoder, LinesAfterTheLastAreIgnored)
{
    const Image image = MakeImage(30, 5, Content::Noise);
    Encoder encoder;
    ASSERT_EQ(encoder.Configure(image.width, image.height, 2), kJbfOk);
    ASSERT_EQ(jbfEncodeWriteHeader(encoder.Get()), kJbfOk);
    ASSERT_EQ(jbfEncodeStart(encoder.Get()), kJbfOk);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        ASSERT_EQ(jbfEncodeLine(encoder.Get(), image.Line(y)), kJbfOk);
    }
    const std::size_t written = encoder.Output().size();
    // The surplus line reports success but adds no byte. With 5 lines in stripes of 2, the last
    // stripe was closed by the end of the image before it was full.
    EXPECT_EQ(jbfEncodeLine(encoder.Get(), image.Line(0)), kJbfOk);
    EXPECT_EQ(encoder.Output().size(), written);
    EXPECT_EQ(encoder.Output(), Encode(image, 2));
}

TEST(JbfEncoder, ValidationFailsWithTheFirstBrokenParameterAndWritesNothing)
{
    // Rows with several bad values pin the order of the checks: width, then height, then stripe
    // height. So {0, 0, 0} reports the width and {10, 0, 0} the height.
    const struct
    {
        std::uint32_t width, height, linesPerStripe, expected;
    } kCases[] = {
        {0, 10, 10, kJbfErrorXd},     {kJbfMaxWidth + 1, 10, 10, kJbfErrorXd},
        {0, 0, 0, kJbfErrorXd},       {10, 0, 10, kJbfErrorYd},
        {10, 0, 0, kJbfErrorYd},      {10, 10, 0, kJbfErrorL0},
        {kJbfMaxWidth, 1, 1, kJbfOk},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", L0 " << c.linesPerStripe);
        // Writing the header is optional, so both possible first calls have to validate the
        // parameters.
        for (const bool viaHeader : {true, false})
        {
            Encoder encoder;
            // Setting a bad value succeeds; the error appears only at the call below.
            ASSERT_EQ(encoder.Configure(c.width, c.height, c.linesPerStripe), kJbfOk);
            const std::uint32_t first = viaHeader ? jbfEncodeWriteHeader(encoder.Get()) : jbfEncodeStart(encoder.Get());
            EXPECT_EQ(first, c.expected);
            if (c.expected == kJbfOk)
            {
                // The header goes out at once, while starting writes nothing before the first
                // line.
                EXPECT_EQ(encoder.Output().size(), viaHeader ? kJbfHeaderSize : 0u);
                continue;
            }
            EXPECT_TRUE(encoder.Output().empty());
            // Sticky: every later call gives the same code and writes nothing.
            const std::uint8_t line[kJbfMaxWidth / kBitsPerByte] = {};
            EXPECT_EQ(jbfEncodeStart(encoder.Get()), c.expected);
            EXPECT_EQ(jbfEncodeLine(encoder.Get(), line), c.expected);
            // 8 x 8 is a valid size, yet the stored error is returned: good parameters do not
            // clear it.
            EXPECT_EQ(jbfSetImageSize(encoder.Get(), 8, 8), c.expected);
            EXPECT_TRUE(encoder.Output().empty());
        }
    }
}

TEST(JbfEncoder, CallsOutOfOrderFailStickily)
{
    // One line of 16 black pixels.
    const std::uint8_t line[2] = {0xFF, 0xFF};
    {
        Encoder encoder;
        ASSERT_EQ(encoder.Configure(16, 2, 2), kJbfOk);
        ASSERT_EQ(jbfEncodeWriteHeader(encoder.Get()), kJbfOk);
        // Once the header is out the size is fixed. The start and the line that follow fail only
        // because this error sticks.
        EXPECT_EQ(jbfSetImageSize(encoder.Get(), 16, 2), kJbfErrorSequence);
        EXPECT_EQ(jbfEncodeStart(encoder.Get()), kJbfErrorSequence);
        EXPECT_EQ(jbfEncodeLine(encoder.Get(), line), kJbfErrorSequence);
        // The header written before the error stays in the output, and nothing is added to it.
        EXPECT_EQ(encoder.Output().size(), kJbfHeaderSize);
        // Only a new initialisation clears the error.
        EXPECT_EQ(jbfEncodeInit(encoder.Get(), kJbfModeDefault, kJbfInterfaceVersion, kJbfInterfaceRevision,
                                sizeof(JbfEncodeContext)),
                  kJbfOk);
        EXPECT_EQ(jbfSetImageSize(encoder.Get(), 16, 2), kJbfOk);
    }
    {
        Encoder encoder;
        ASSERT_EQ(encoder.Configure(16, 2, 2), kJbfOk);
        // A line before the start is refused. Writing the header would have been allowed at this
        // point, but now returns the same error.
        EXPECT_EQ(jbfEncodeLine(encoder.Get(), line), kJbfErrorSequence);
        EXPECT_EQ(jbfEncodeWriteHeader(encoder.Get()), kJbfErrorSequence);
        EXPECT_TRUE(encoder.Output().empty());
    }
    {
        Encoder encoder;
        ASSERT_EQ(encoder.Configure(16, 2, 2), kJbfOk);
        ASSERT_EQ(jbfEncodeStart(encoder.Get()), kJbfOk);
        // The header has to precede the start, and can no longer be written after it.
        EXPECT_EQ(jbfEncodeWriteHeader(encoder.Get()), kJbfErrorSequence);
        EXPECT_EQ(jbfEncodeSetOutputHandler(encoder.Get(), Append, nullptr), kJbfErrorSequence);
    }
}

TEST(JbfEncoder, InitRefusesAnotherInterfaceOrMode)
{
    // Modes 0 and 2 are accepted, -1 and 3 refused. A context size one byte short counts as
    // another interface. In the last row both mode and version are wrong and the interface error
    // is reported, so that check comes first.
    const struct
    {
        std::int32_t mode;
        std::uint32_t version, revision;
        std::size_t size;
        std::uint32_t expected;
    } kCases[] = {
        {0, kJbfInterfaceVersion, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfOk},
        {2, kJbfInterfaceVersion, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfOk},
        {0, 2, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfErrorInterface},
        {0, kJbfInterfaceVersion, 3, sizeof(JbfEncodeContext), kJbfErrorInterface},
        {0, kJbfInterfaceVersion, kJbfInterfaceRevision, sizeof(JbfEncodeContext) - 1, kJbfErrorInterface},
        {3, kJbfInterfaceVersion, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfErrorMode},
        {-1, kJbfInterfaceVersion, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfErrorMode},
        {3, 2, kJbfInterfaceRevision, sizeof(JbfEncodeContext), kJbfErrorInterface},
    };
    for (const auto& c : kCases)
    {
        auto context = std::make_unique<JbfEncodeContext>();
        EXPECT_EQ(jbfEncodeInit(context.get(), c.mode, c.version, c.revision, c.size), c.expected)
            << "mode " << c.mode << ", constants " << c.version << " " << c.revision << ", size " << c.size;
        if (c.expected != kJbfOk)
        {
            // A refused initialisation leaves its code in the context, so a caller who ignores the
            // result gets it again from the next call.
            EXPECT_EQ(jbfSetImageSize(context.get(), 8, 8), c.expected);
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompressStageFixtures.h"
#include "imaging/ImageType.h"
#include "rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "rasterfilter/Alla5chAligneRasterFilter.h"
#include "rasterfilter/Alla5chRasterFilter.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"

namespace
{

using base::imaging::ImageType;
using teskrender::rasterfilter::Alla5chAddMarkerRasterFilter;
using teskrender::rasterfilter::Alla5chAligneRasterFilter;
using teskrender::rasterfilter::Alla5chRasterFilter;
using teskrender::rasterfilter::IRasterFilter;
using namespace teskrender::testing;

constexpr std::uint32_t kNoBudget = 0xFFFFFFFF;
constexpr std::size_t kHeaderBytes = 48;
constexpr std::size_t kPlaneFiles = 10;

enum class Kind
{
    Plain,
    Aligned,
    Marker,
};

std::unique_ptr<Alla5chRasterFilter> MakeStage(Kind kind, IRasterFilter* next, std::uint32_t threshold,
                                               std::uint16_t alignment)
{
    switch (kind)
    {
        case Kind::Plain:
            return std::make_unique<Alla5chRasterFilter>(next, threshold);
        case Kind::Aligned:
            return std::make_unique<Alla5chAligneRasterFilter>(next, threshold, alignment);
        case Kind::Marker:
            return std::make_unique<Alla5chAddMarkerRasterFilter>(next, threshold, alignment);
    }
    return nullptr;
}

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b)
    {
        value = (value << 8) | bytes[index * 4 + static_cast<std::size_t>(b)];
    }
    return value;
}

// The planes of a coded page, split by its header's lengths: plane 4 (CMYK) takes the rest; a K page has bytes
// only in planes 0 and 2.
std::array<std::string, 5> SplitPlanes(const NextStageRecorder& next, bool fourBytes)
{
    const std::vector<std::uint8_t>& header = next.blockBytes.at(0);
    const std::vector<std::uint8_t> data = next.Data();
    std::array<std::uint64_t, 5> lengths{};
    if (fourBytes)
    {
        lengths = {Word(header, 8), Word(header, 9), Word(header, 10), Word(header, 11), 0};
    }
    else
    {
        lengths = {Word(header, 8), 0, Word(header, 9), 0, 0};
        EXPECT_EQ(Word(header, 10), 0u);
        EXPECT_EQ(Word(header, 11), 0u);
    }
    const std::uint64_t named = std::accumulate(lengths.begin(), lengths.end(), std::uint64_t{0});
    EXPECT_LE(named, data.size());
    lengths[4] = fourBytes ? data.size() - named : 0;
    EXPECT_EQ(named + lengths[4], data.size()) << "bytes beyond the planes the header names";
    std::array<std::string, 5> planes;
    std::size_t at = 0;
    for (int k = 0; k < 5; ++k)
    {
        planes[k].assign(reinterpret_cast<const char*>(data.data()) + at, lengths[k]);
        at += lengths[k];
    }
    return planes;
}

// What the encoder was given: per line the marker, the page line and zero bytes up to the encoded width.
std::vector<std::uint8_t> ExpectedLines(const TestPage& page, std::uint32_t encodeWidth, bool marker)
{
    const std::uint32_t lineSize = encodeWidth * page.bytesPerPixel;
    std::vector<std::uint8_t> lines(std::size_t{lineSize} * page.height, 0);
    const std::uint8_t fourByteMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t oneByteMarker[4] = {0xFF, 0x00, 0x00, 0x00};
    for (std::uint32_t y = 0; y < page.height; ++y)
    {
        std::uint8_t* line = lines.data() + std::size_t{y} * lineSize;
        const std::uint32_t markerBytes = marker ? 4 : 0;
        if (marker)
        {
            std::memcpy(line, page.bytesPerPixel == 4 ? fourByteMarker : oneByteMarker, 4);
        }
        std::memcpy(line + markerBytes, page.Line(y), page.Stride());
    }
    return lines;
}

TEST(Alla5chRasterFilter, PagesDecodeToTheLinesThatWentIn)
{
    const struct
    {
        Kind kind;
        std::uint16_t alignment;
        std::uint32_t imageType;
        std::uint32_t width;
        std::uint32_t encodeWidth;
        std::uint32_t bandLines;
        bool zeroBand;
        bool bandDataSize;
    } kCases[] = {
        {Kind::Plain, 0, ImageType::Cmyk, 97, 97, 7, false, true},
        {Kind::Plain, 0, ImageType::K, 97, 97, 50, true, true},
        {Kind::Aligned, 64, ImageType::Cmyk, 1000, 1024, 5, false, true},
        {Kind::Aligned, 64, ImageType::K, 1000, 1024, 8, false, false},
        {Kind::Marker, 64, ImageType::Cmyk, 1000, 1024, 9, true, true},
        {Kind::Marker, 64, ImageType::K, 1000, 1024, 9, false, true},
        {Kind::Marker, 1, ImageType::K, 1000, 1008, 16, false, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " type " << c.imageType << " width "
                                        << c.width);
        FreshTempFolder folder;
        const bool fourBytes = c.imageType == ImageType::Cmyk;
        const TestPage page = MakePage(c.width, 40, fourBytes ? 4 : 1, 3, c.width);
        {
            NextStageRecorder next;
            auto stage = MakeStage(c.kind, &next, kNoBudget, c.alignment);
            EXPECT_EQ(folder.FileCount(), kPlaneFiles);
            ASSERT_TRUE(SendPage(*stage, page, c.imageType, c.bandLines, c.zeroBand, c.bandDataSize));

            const std::uint32_t lineSize = c.encodeWidth * page.bytesPerPixel;
            const std::uint32_t compressType = c.kind == Kind::Marker ? 2 : 1;
            const std::uint32_t codedType = fourBytes ? ImageType::LineCodedCmyk : ImageType::LineCodedK;
            EXPECT_EQ(next.page.width, c.encodeWidth);
            EXPECT_EQ(next.page.height, page.height);
            EXPECT_EQ(next.page.stride, lineSize);
            EXPECT_EQ(next.page.bitsPerPixel, 8);
            EXPECT_EQ(next.page.imageType, codedType);
            EXPECT_EQ(next.page.compressType, compressType);
            EXPECT_EQ(next.page.dataSize, next.Data().size() + kHeaderBytes);
            EXPECT_EQ(next.pageConfiguration.GetPageNumber(), 3u);
            EXPECT_EQ(next.endPages, 1);

            // The header, then blocks of the first band's size (or of the sequence buffer), the last shorter.
            ASSERT_GE(next.blocks.size(), 2u);
            const std::vector<std::uint8_t>& header = next.blockBytes[0];
            ASSERT_EQ(header.size(), kHeaderBytes);
            const std::uint32_t kHeaderStart[] = {32, fourBytes ? 0x40010100u : 0x108u, 0x43210, 0x42A1, 0xFF0000, 0, 0,
                                                  0};
            for (std::size_t w = 0; w < 8; ++w)
            {
                EXPECT_EQ(Word(header, w), kHeaderStart[w]) << "word " << w;
            }
            const std::uint32_t blockSize = c.bandDataSize ? std::min(c.bandLines, page.height) * page.Stride() : 65536;
            for (std::size_t b = 0; b < next.blocks.size(); ++b)
            {
                EXPECT_EQ(next.blocks[b].height, 0u);
                EXPECT_EQ(next.blocks[b].stride, lineSize);
                EXPECT_EQ(next.blocks[b].imageType, codedType);
                EXPECT_EQ(next.blocks[b].compressType, compressType);
                if (b > 0 && b + 1 < next.blocks.size())
                {
                    EXPECT_EQ(next.blocks[b].dataSize, blockSize);
                }
            }
            EXPECT_LE(next.blocks.back().dataSize, blockSize);

            const auto decoded = DecodeLineCodec(SplitPlanes(next, fourBytes), c.encodeWidth, page.height, fourBytes);
            EXPECT_TRUE(decoded == ExpectedLines(page, c.encodeWidth, c.kind == Kind::Marker));
            EXPECT_EQ(folder.FileCount(), kPlaneFiles);
        }
        EXPECT_EQ(folder.FileCount(), 0u);
    }
}

// The page's coded size with no budget to meet.
std::size_t CodedSize(const TestPage& page)
{
    NextStageRecorder next;
    Alla5chRasterFilter stage(&next, kNoBudget);
    SendPage(stage, page, ImageType::Cmyk, 16);
    return next.Data().size();
}

TEST(Alla5chRasterFilter, APageOverBudgetIsRecodedAndItsHeaderNamesTheLastPass)
{
    FreshTempFolder folder;
    const TestPage page = MakePage(256, 128, 4, 40, 7);
    const std::size_t coded = CodedSize(page);

    // One byte of room: the page goes on as the encoder made it.
    {
        NextStageRecorder plain;
        NextStageRecorder roomy;
        Alla5chRasterFilter unlimited(&plain, kNoBudget);
        Alla5chRasterFilter stage(&roomy, static_cast<std::uint32_t>(coded + 1));
        ASSERT_TRUE(SendPage(unlimited, page, ImageType::Cmyk, 16));
        ASSERT_TRUE(SendPage(stage, page, ImageType::Cmyk, 16));
        EXPECT_EQ(roomy.blockBytes, plain.blockBytes);
    }

    // Half the room: re-coded, and the lengths in the header split the bytes into planes that decode.
    const auto threshold = static_cast<std::uint32_t>(coded / 2);
    NextStageRecorder next;
    {
        Alla5chRasterFilter stage(&next, threshold);
        // Two pages in a row: the second's planes must not carry the first's longer bytes.
        ASSERT_TRUE(SendPage(stage, MakePage(256, 128, 4, 90, 8), ImageType::Cmyk, 16));
        next = NextStageRecorder();
        ASSERT_TRUE(SendPage(stage, page, ImageType::Cmyk, 32));
    }
    const std::vector<std::uint8_t> data = next.Data();
    EXPECT_LT(data.size(), coded);
    EXPECT_LE(data.size(), threshold);
    EXPECT_EQ(next.page.dataSize, data.size() + kHeaderBytes);
    const auto decoded = DecodeLineCodec(SplitPlanes(next, true), page.width, page.height, true);
    ASSERT_EQ(decoded.size(), page.pixels.size());
    double error = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i)
    {
        error += std::abs(static_cast<int>(decoded[i]) - static_cast<int>(page.pixels[i]));
    }
    EXPECT_LT(error / static_cast<double>(decoded.size()), 40.0) << "re-coding trades precision, within bounds";
    EXPECT_EQ(folder.FileCount(), 0u);
}

// The plain stage, counting the calls of its re-coder. From call fakeFrom on (0: never) it answers that the page
// is still over its budget, one byte smaller each time and able to shrink further, whatever the re-coder did;
// after 100 calls it gives up.
class CountingStage : public Alla5chRasterFilter
{
public:
    using Alla5chRasterFilter::Alla5chRasterFilter;
    int calls = 0;
    int fakeFrom = 0;
    std::vector<std::uint64_t> outputSizes;  // of the calls that were not faked

protected:
    RecodeCall CompressPlanes(base::imaging::alla::Jako5ch& jako) override
    {
        ++calls;
        const RecodeCall call = Alla5chRasterFilter::CompressPlanes(jako);
        if (fakeFrom == 0 || calls < fakeFrom || calls > 100)
        {
            outputSizes.push_back(call.outputSize);
            return call;
        }
        return {base::imaging::alla::Jako5ch::kStillOverBudget, 1000 - static_cast<std::uint64_t>(calls), true};
    }
};

// Expects the page to fail with the re-coder's message and to leave nothing behind.
void ExpectBudgetUnmet(CountingStage& stage, const NextStageRecorder& next, const TestPage& page,
                       const FreshTempFolder& folder)
{
    try
    {
        SendPage(stage, page, ImageType::Cmyk, 30);
        ADD_FAILURE() << "the page went on";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Jako library fall into infinite loop.");
    }
    EXPECT_EQ(next.calls, 0);
    EXPECT_EQ(folder.FileCount(), 0u);
}

// Paper with strokes of ink one to three pixels wide, as text and line art are: the line codec codes it without
// loss far below its raw size, and flattening 3 x 3 blocks only adds grey.
TestPage StrokePage(std::uint32_t width, std::uint32_t height)
{
    TestPage page{width, height, 4, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const bool ink = (x % 11) < 1 + (y / 7) % 3 || (y % 13) == 5 || (x + 2 * y) % 29 == 0;
            if (ink)
            {
                page.pixels[(std::size_t{y} * width + x) * 4 + 3] = 0xFF;
            }
        }
    }
    return page;
}

TEST(Alla5chRasterFilter, APageThatCannotMeetItsBudgetFailsAtOnce)
{
    // A page 14 % over its budget that no re-coding makes smaller: the first call that fails to shrink it ends
    // the job, where calling on would code the same bytes up to the cap.
    FreshTempFolder folder;
    const TestPage page = StrokePage(240, 120);
    const std::size_t coded = CodedSize(page);
    NextStageRecorder next;
    CountingStage stage(&next, static_cast<std::uint32_t>(coded * 86 / 100));
    ExpectBudgetUnmet(stage, next, page, folder);
    EXPECT_EQ(stage.calls, 1);
}

// Colour ramps under noise, as in a photograph: each re-coding step makes the page a little smaller.
TestPage RampPage(std::uint32_t width, std::uint32_t height, int noise, unsigned seed)
{
    TestPage page{width, height, 4, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const int ramp = 60 + static_cast<int>((x * (c + 1) + y * 2) % 120);
                page.pixels[(std::size_t{y} * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(ramp + jitter(random), 0, 255));
            }
        }
    }
    return page;
}

TEST(Alla5chRasterFilter, APageFlatInEveryBlockFailsWithoutAnotherCall)
{
    // Once a call leaves every block flat, as the second call always does and the first may, a further call would
    // only code the same bytes: a page still over its budget then fails, also where that call made it smaller.
    const TestPage page = RampPage(120, 90, 40, 22);
    const std::size_t coded = CodedSize(page);
    std::vector<std::uint32_t> budgets = {2000, 3000, 4000};
    for (std::uint32_t budget = 5000; budget <= 5500; budget += 20)
    {
        // Where the refit's pass misses the budget at a threshold below 256, leaving blocks uneven.
        budgets.push_back(budget);
    }
    int firstCallFlat = 0;
    int secondCallFlat = 0;
    for (const std::uint32_t budget : budgets)
    {
        SCOPED_TRACE(budget);
        FreshTempFolder folder;
        NextStageRecorder next;
        CountingStage stage(&next, budget);
        try
        {
            ASSERT_TRUE(SendPage(stage, page, ImageType::Cmyk, 30));
            EXPECT_LE(next.Data().size(), budget);
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Jako library fall into infinite loop.");
            EXPECT_EQ(folder.FileCount(), 0u);
            firstCallFlat += stage.calls == 1 && stage.outputSizes[0] < coded ? 1 : 0;
            secondCallFlat += stage.calls == 2 && stage.outputSizes[1] < stage.outputSizes[0] ? 1 : 0;
        }
        EXPECT_LE(stage.calls, 2);
    }
    EXPECT_GT(firstCallFlat, 0) << "no budget fails on a first call that left the page flat";
    EXPECT_GT(secondCallFlat, 0) << "no budget fails on a second call that shrank the page";
}

TEST(Alla5chRasterFilter, ARecoderThatKeepsAskingIsStoppedAtTheCap)
{
    // However much each call seems to gain, the eleventh call that still misses the budget ends the page.
    FreshTempFolder folder;
    const TestPage page = MakePage(120, 90, 4, 40, 22);
    NextStageRecorder next;
    CountingStage stage(&next, static_cast<std::uint32_t>(CodedSize(page) / 2));
    stage.fakeFrom = 1;
    ExpectBudgetUnmet(stage, next, page, folder);
    EXPECT_EQ(stage.calls, 11);
}

TEST(Alla5chRasterFilter, ARecodedPageGoesOnOnlyWithinItsBudget)
{
    // Budgets down to where the re-coder's passes answer that they met them with more bytes than that, on
    // noisy pages of different sizes: a page goes on within its budget, or fails.
    const struct
    {
        std::uint32_t width, height;
        int noise;
    } kPages[] = {{120, 90, 40}, {240, 90, 20}, {99, 61, 60}};
    for (const auto& p : kPages)
    {
        const TestPage page = MakePage(p.width, p.height, 4, p.noise, 22);
        const std::size_t coded = CodedSize(page);
        for (int percent : {60, 30, 20, 15, 12, 10, 8})
        {
            SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height) + " at " + std::to_string(percent) +
                         " %");
            const auto threshold = static_cast<std::uint32_t>(coded * percent / 100);
            NextStageRecorder next;
            Alla5chRasterFilter stage(&next, threshold);
            try
            {
                ASSERT_TRUE(SendPage(stage, page, ImageType::Cmyk, 30));
                EXPECT_LE(next.Data().size(), threshold);
                EXPECT_EQ(DecodeLineCodec(SplitPlanes(next, true), page.width, page.height, true).size(),
                          page.pixels.size());
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "Jako library fall into infinite loop.");
            }
        }
    }
}

TEST(Alla5chRasterFilter, AKPageIsNeverRecoded)
{
    const TestPage page = MakePage(300, 60, 1, 60, 3);
    NextStageRecorder next;
    Alla5chRasterFilter stage(&next, 1);
    ASSERT_TRUE(SendPage(stage, page, ImageType::K, 60));
    EXPECT_GT(next.Data().size(), 1000u);
    EXPECT_TRUE(DecodeLineCodec(SplitPlanes(next, false), page.width, page.height, false) == page.pixels);
}

TEST(Alla5chRasterFilter, AFailedPlaneWriteFailsThePageAndLeavesNoFile)
{
    FreshTempFolder folder;
    const TestPage page = MakePage(512, 256, 4, 100, 5);
    NextStageRecorder next;
    Alla5chRasterFilter stage(&next, kNoBudget);
    {
        FileSizeLimit limit(4096);
        EXPECT_THROW(SendPage(stage, page, ImageType::Cmyk, 64), std::runtime_error);
    }
    EXPECT_EQ(next.calls, 0) << "nothing of a page that was not written whole goes on";
    EXPECT_EQ(folder.FileCount(), 0u);
    try
    {
        SendPage(stage, MakePage(8, 8, 4, 0, 1), ImageType::Cmyk, 8);
        ADD_FAILURE() << "a stage whose page failed took another";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "m_pAlla5ch should be released and nulled in EndPage.");
    }
}

TEST(Alla5chRasterFilter, ARefusalOfTheNextStageFailsThePage)
{
    const TestPage page = MakePage(64, 64, 1, 10, 2);
    NextStageRecorder willing;
    Alla5chRasterFilter counted(&willing, kNoBudget);
    ASSERT_TRUE(SendPage(counted, page, ImageType::K, 16));
    const int pageEnd = willing.calls;
    // Call 1 is the page start, 2 the header block, 3 the first data block, the last the page end.
    for (const int refused : {1, 2, 3, pageEnd})
    {
        SCOPED_TRACE(refused);
        FreshTempFolder folder;
        NextStageRecorder next;
        next.refuseCall = refused;
        Alla5chRasterFilter stage(&next, kNoBudget);
        EXPECT_FALSE(SendPage(stage, page, ImageType::K, 16));
        EXPECT_EQ(next.calls, refused);
        EXPECT_EQ(next.endPages, refused == pageEnd ? 1 : 0);
        EXPECT_EQ(folder.FileCount(), 0u);
    }
}

TEST(Alla5chRasterFilter, RefusesBadPagesAndCallsOutOfOrder)
{
    NextStageRecorder next;
    Alla5chRasterFilter stage(&next, kNoBudget);
    base::imaging::RasterImage band;
    const std::uint8_t bytes[64] = {};
    band.Set(16, 1, 16, 8, ImageType::K, 0, bytes, 16);
    EXPECT_THROW(stage.WriteRasterBlock(band), std::logic_error);
    EXPECT_THROW(stage.EndPage(), std::logic_error);

    ExpectPagesRefused(
        stage,
        {
            {16, 4, ImageType::Bgra, "Invalid ImageType is specified.\n"},
            {16, 4, ImageType::LineCodedCmyk, "Invalid ImageType is specified.\n"},
            {0, 4, ImageType::K, "The page is empty: its width or height is 0.\n"},
            {16, 0, ImageType::Cmyk, "The page is empty: its width or height is 0.\n"},
            {0x40000000, 1, ImageType::Cmyk, "The page is too large for the 32-bit sizes of the printer stream.\n"},
            {70000, 70000, ImageType::K, "The page is too large for the 32-bit sizes of the printer stream.\n"},
        },
        [](const std::string& text)
        { EXPECT_NE(text.find("src/teskrender/rasterfilter/"), std::string::npos) << text; });

    teskrender::rasterfilter::PageConfiguration configuration;
    // A refused page leaves the stage ready for the next one.
    ASSERT_TRUE(stage.StartPage(base::imaging::RasterInformation(16, 1, 16, 8, ImageType::K, 0, 16), configuration));
    EXPECT_THROW(stage.StartPage(base::imaging::RasterInformation(16, 1, 16, 8, ImageType::K, 0, 16), configuration),
                 std::logic_error);
    band.Set(16, 1, 16, 8, ImageType::Cmyk, 0, bytes, 64);
    try
    {
        stage.WriteRasterBlock(band);
        ADD_FAILURE();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "ImageType is conflicting with StartPage recieved thing.");
    }
}

TEST(Alla5chRasterFilter, RefusesANoughtBudgetOrAlignmentWithoutLeavingFiles)
{
    FreshTempFolder folder;
    NextStageRecorder next;
    EXPECT_THROW(Alla5chRasterFilter(&next, 0), std::invalid_argument);
    EXPECT_THROW(Alla5chAligneRasterFilter(&next, 100, 0), std::invalid_argument);
    EXPECT_THROW(Alla5chAddMarkerRasterFilter(&next, 100, 0), std::invalid_argument);
    EXPECT_EQ(folder.FileCount(), 0u);
}

TEST(Alla5chRasterFilter, WithoutATemporaryFolderTheStageCannotBeBuilt)
{
    FreshTempFolder folder;
    ::setenv("TMPDIR", (folder.Path() / "missing").c_str(), 1);
    NextStageRecorder next;
    try
    {
        Alla5chRasterFilter stage(&next, 100);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("GetTempPath failed. GetLastError = 0x", 0), 0u) << e.what();
    }
}

}  // namespace

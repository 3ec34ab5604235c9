/*
 * Runs bands of BGRA pixels through the colour stage and compares the CMYK or K bytes that come
 * out. A Band builds the input raster, and a Recorder takes the next stage's place and copies what
 * it is handed. The configuration and the table provider go to the stage by pointer, so they have
 * to outlive it, and the configuration can change between pages. Besides pixel values the tests
 * watch where the output lies, since the stage may reuse its buffer or convert a lent band in
 * place, and how refusals and failed set-ups end.
 */
#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "StageFixtures.h"
#include "exception/Exceptions.h"
#include "rasterfilter/CstConfiguration.h"
#include "rasterfilter/DlutRasterFilter.h"
#include "rasterfilter/RasDlutParameterBridge.h"
#include "xps/printschema/DacsTypeData.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/OutputColorData.h"

namespace
{

namespace printschema = base::xps::printschema;
using teskrender::CstConfiguration;
using teskrender::rasterfilter::DlutRasterFilter;
using teskrender::rasterfilter::RasDlutParameterBridge;
using teskrender::testing::PageFacts;
using teskrender::testing::Raster;

// Keeps what reaches the stage after the colour stage.
struct Recorder final : teskrender::rasterfilter::IRasterFilter
{
    // The description fields come first because Describe fills them by position. The bytes are a
    // copy, as the stage may overwrite its buffer with the next band; pData serves only to compare
    // addresses.
    struct Seen
    {
        std::uint32_t width, height, stride, bitsPerPixel, imageType, compressType, dataSize;
        std::vector<std::uint8_t> bytes;
        const std::uint8_t* pData = nullptr;
    };
    std::vector<Seen> pages;
    std::vector<Seen> bands;
    bool answer = true;

    static Seen Describe(const base::imaging::IRasterInformation& info)
    {
        return {info.GetWidth(),     info.GetHeight(),       info.GetStride(),   info.GetBitsPerPixel(),
                info.GetImageType(), info.GetCompressType(), info.GetDataSize(), {}};
    }
    bool StartDocument() override { return answer; }
    bool StartPage(const base::imaging::IRasterInformation& info,
                   const teskrender::rasterfilter::IPageConfiguration&) override
    {
        pages.push_back(Describe(info));
        return answer;
    }
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override
    {
        Seen seen = Describe(image);
        // Reads the whole declared data size, so the stage's output must have that many bytes
        // behind it even where packed K lines fill only the first few.
        seen.bytes.assign(image.GetData(), image.GetData() + image.GetDataSize());
        seen.pData = image.GetData();
        bands.push_back(std::move(seen));
        return answer;
    }
    bool EndPage() override { return answer; }
    bool EndDocument() override { return answer; }
};

// A BGRA band of the given pixels, one line per entry of `lines`, lines `stride` bytes apart.
struct Band
{
    std::vector<std::uint8_t> bytes;
    Raster raster;

    Band(const std::vector<std::vector<std::array<std::uint8_t, 4>>>& lines, std::uint32_t stride)
    {
        // The first line sets the width for all, so there must be at least one line, no line may
        // be shorter, and the stride must hold width * 4 bytes.
        const auto width = static_cast<std::uint32_t>(lines.front().size());
        bytes.assign(std::size_t{stride} * lines.size(), 0xEE);
        for (std::size_t y = 0; y < lines.size(); ++y)
        {
            for (std::size_t x = 0; x < width; ++x)
            {
                std::copy(lines[y][x].begin(), lines[y][x].end(), bytes.begin() + y * stride + x * 4);
            }
        }
        raster.width = width;
        raster.height = static_cast<std::uint32_t>(lines.size());
        raster.stride = stride;
        raster.bitsPerPixel = 32;
        raster.imageType = 0;
        raster.compressType = 0;
        raster.dataSize = static_cast<std::uint32_t>(bytes.size());
        // Points into bytes, which therefore must not be resized or replaced while the raster is
        // in use.
        raster.pData = bytes.data();
    }

    // Lends the bytes to the stage for rewriting.
    void Lend() { raster.pWritableData = bytes.data(); }
};

// Builds a configuration the way a ticket would, with all three table indexes at 0, for which the
// plain provider answers with the built-in table.
CstConfiguration Configured(int icmMode, int outputColor)
{
    CstConfiguration configuration;
    configuration.Configure(printschema::IcmModeData(0, icmMode), printschema::OutputColorData(0, outputColor),
                            printschema::DlutContentTypeData(0, 0, 0, 0, 0));
    return configuration;
}

TEST(DlutRasterFilter, GreyscaleBandBecomesPackedKWithTheInputsDataSize)
{
    Recorder next;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration =
        Configured(printschema::IcmModeSchema::None, printschema::OutputColorSchema::Grayscale);
    DlutRasterFilter stage(&next, &bridge, &configuration);
    // Blue, green, red, alpha; a stride with a gap after the two pixels.
    const Band band({{{0, 0, 255, 255}, {255, 255, 255, 255}}, {{50, 100, 150, 255}, {0, 0, 0, 0}}}, 12);

    ASSERT_TRUE(stage.StartPage(band.raster, PageFacts{}));
    ASSERT_TRUE(stage.WriteRasterBlock(band.raster));

    // The page's description is already that of the output: a stride of 2 for two K bytes. The
    // data size stays the input's, 12 * 2 = 24, though only four bytes hold ink.
    const Recorder::Seen& page = next.pages.at(0);
    EXPECT_EQ(page.stride, 2u);
    EXPECT_EQ(page.imageType, 2u);
    EXPECT_EQ(page.bitsPerPixel, 8u);
    EXPECT_EQ(page.dataSize, 24u);
    const Recorder::Seen& out = next.bands.at(0);
    EXPECT_EQ(out.width, 2u);
    EXPECT_EQ(out.height, 2u);
    EXPECT_EQ(out.stride, 2u);
    EXPECT_EQ(out.imageType, 2u);
    EXPECT_EQ(out.dataSize, 24u);
    // K is the inverse of the weighted grey: red gives 0.299 * 255 = 76 and so 179; the (50, 100,
    // 150) pixel gives 5.7 + 58.7 + 44.85 = 109 and so 146. The last pixel has alpha 0 and prints
    // nothing, although its colour is black.
    EXPECT_EQ(std::vector<std::uint8_t>(out.bytes.begin(), out.bytes.begin() + 4),
              (std::vector<std::uint8_t>{179, 0, 146, 0}));
}

TEST(DlutRasterFilter, ColourBandKeepsItsStrideAndConvertsEveryLine)
{
    Recorder next;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration =
        Configured(printschema::IcmModeSchema::None, printschema::OutputColorSchema::Color);
    DlutRasterFilter stage(&next, &bridge, &configuration);
    const Band band({{{0, 0, 0, 255}}, {{50, 100, 150, 255}}, {{50, 100, 150, 128}}}, 8);

    ASSERT_TRUE(stage.StartPage(band.raster, PageFacts{}));
    ASSERT_TRUE(stage.WriteRasterBlock(band.raster));

    const Recorder::Seen& out = next.bands.at(0);
    EXPECT_EQ(out.stride, 8u);
    EXPECT_EQ(out.imageType, 1u);
    EXPECT_EQ(out.bitsPerPixel, 8u);
    // Without matching, K takes the smallest of the three complements: 105, 155 and 205 give K 105
    // and leave 0, 50 and 100. Alpha 128 then scales each ink by 128 / 255, rounded: 25.1, 50.2
    // and 52.7 become 25, 50 and 53.
    const std::array<std::array<std::uint8_t, 4>, 3> kExpected{{{0, 0, 0, 255}, {0, 50, 100, 105}, {0, 25, 50, 53}}};
    for (std::size_t y = 0; y < kExpected.size(); ++y)
    {
        // Only the pixel's four bytes are compared; what the other four of the line hold is left
        // open.
        EXPECT_EQ(std::vector<std::uint8_t>(out.bytes.begin() + y * 8, out.bytes.begin() + y * 8 + 4),
                  std::vector<std::uint8_t>(kExpected[y].begin(), kExpected[y].end()))
            << "line " << y;
    }
}

// With colour matching, the ink comes from the provider's table: here the built-in one, whose middle grey is
// black 134 (128 falls on a grid point exactly).
TEST(DlutRasterFilter, ColourMatchingPrintsThroughTheProvidersTableOnEveryBand)
{
    Recorder next;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration =
        Configured(printschema::IcmModeSchema::ZqAcct, printschema::OutputColorSchema::Color);
    DlutRasterFilter stage(&next, &bridge, &configuration);
    const Band grey({{{128, 128, 128, 255}, {255, 255, 255, 255}}}, 8);
    const Band black({{{0, 0, 0, 255}, {0, 0, 0, 0}}}, 8);

    ASSERT_TRUE(stage.StartPage(grey.raster, PageFacts{}));
    ASSERT_TRUE(stage.WriteRasterBlock(grey.raster));
    ASSERT_TRUE(stage.WriteRasterBlock(black.raster));

    // The first band's ink can still be checked after the second has gone through the same buffer,
    // because the recorder kept a copy. In the second band the pixel with alpha 0 comes out as
    // bare paper.
    EXPECT_EQ(next.bands.at(0).bytes, (std::vector<std::uint8_t>{0, 0, 0, 134, 0, 0, 0, 0}));
    EXPECT_EQ(next.bands.at(1).bytes, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 0}));
    // The second band of the page reuses the first one's buffer.
    EXPECT_EQ(next.bands.at(1).pData, next.bands.at(0).pData);
}

// A page's bands share the stage's buffer, a white line is written once where the band before left one on the
// same line, and a tall band is converted in pieces at once: every line comes out as it does alone. Ink lines
// among white ones, on both sides of a tall band's piece boundaries, a shorter last band, and a page of another
// output type between. The same bands lent for rewriting are converted where they lie, K lines packed after.
TEST(DlutRasterFilter, EveryLineComesOutAsItDoesAlone)
{
    using Line = std::vector<std::array<std::uint8_t, 4>>;
    const Line white{{255, 255, 255, 255}, {255, 255, 255, 255}};
    const Line ink{{50, 100, 150, 255}, {255, 255, 255, 255}};
    const Line dark{{0, 0, 0, 255}, {10, 20, 30, 255}};
    // A band tall enough for several pieces: ink every `period` lines from `phase`, white between.
    const auto tall = [&](std::size_t period, std::size_t phase, std::size_t height = 100)
    {
        std::vector<Line> lines(height, white);
        for (std::size_t y = phase; y < lines.size(); y += period)
        {
            lines[y] = y % 2 ? ink : dark;
        }
        return lines;
    };
    const struct
    {
        int outputColor;
        bool startsPage;
        std::vector<Line> lines;
    } kBands[] = {
        {printschema::OutputColorSchema::Color, true, {white, ink, white}},
        {printschema::OutputColorSchema::Color, false, {dark, white, white}},
        {printschema::OutputColorSchema::Color, false, {white, white, ink}},
        {printschema::OutputColorSchema::Color, false, {white, dark}},
        {printschema::OutputColorSchema::Grayscale, true, tall(7, 3)},
        {printschema::OutputColorSchema::Grayscale, false, tall(9, 50, 161)},
        {printschema::OutputColorSchema::Color, true, tall(7, 3, 161)},
        {printschema::OutputColorSchema::Color, false, tall(5, 49)},
        {printschema::OutputColorSchema::Color, false, std::vector<Line>(100, white)},
        {printschema::OutputColorSchema::Color, false, tall(11, 0)},
    };
    constexpr std::uint32_t kStride = 12;
    const auto lineBytesOf = [](const Recorder::Seen& out) { return out.width * (out.imageType == 1u ? 4u : 1u); };

    for (const bool lent : {false, true})
    {
        Recorder next;
        RasDlutParameterBridge bridge;
        CstConfiguration configuration;
        DlutRasterFilter stage(&next, &bridge, &configuration);
        for (std::size_t index = 0; index < std::size(kBands); ++index)
        {
            // Built afresh from kBands in each round, since lending lets the stage overwrite the
            // band's bytes.
            Band band(kBands[index].lines, kStride);
            if (lent)
            {
                band.Lend();
            }
            // Assigned into the object whose address the stage already holds, so the same stage
            // has to follow the change of output type at the next page.
            configuration = Configured(printschema::IcmModeSchema::None, kBands[index].outputColor);
            if (kBands[index].startsPage)
            {
                ASSERT_TRUE(stage.StartPage(band.raster, PageFacts{}));
            }
            ASSERT_TRUE(stage.WriteRasterBlock(band.raster));
            const Recorder::Seen& out = next.bands.at(index);
            for (std::size_t y = 0; y < kBands[index].lines.size(); ++y)
            {
                // The reference result: the same line as a one-line, read-only band through a
                // stage of its own, whose buffer has held nothing else.
                const Band line({kBands[index].lines[y]}, kStride);
                Recorder alone;
                DlutRasterFilter fresh(&alone, &bridge, &configuration);
                ASSERT_TRUE(fresh.StartPage(line.raster, PageFacts{}));
                ASSERT_TRUE(fresh.WriteRasterBlock(line.raster));
                const std::uint32_t bytes = lineBytesOf(out);
                // The output's own stride finds the line: K lines lie 2 bytes apart, not the
                // input's 12.
                EXPECT_EQ(
                    std::vector<std::uint8_t>(out.bytes.begin() + y * out.stride,
                                              out.bytes.begin() + y * out.stride + bytes),
                    std::vector<std::uint8_t>(alone.bands.at(0).bytes.begin(), alone.bands.at(0).bytes.begin() + bytes))
                    << (lent ? "lent" : "read-only") << " band " << index << ", line " << y;
            }
        }
    }
}

// A lent band becomes the next stage's band, over the same bytes, with the description the stage's own buffer
// would have had; a read-only band is never written, whatever it is converted into.
TEST(DlutRasterFilter, ALentBandIsConvertedWhereItLiesAndAReadOnlyOneIsLeftAlone)
{
    const std::vector<std::vector<std::array<std::uint8_t, 4>>> kLines{
        {{0, 0, 255, 255}, {255, 255, 255, 255}}, {{50, 100, 150, 255}, {0, 0, 0, 0}}, {{9, 9, 9, 255}, {1, 2, 3, 4}}};
    for (const int outputColor : {printschema::OutputColorSchema::Color, printschema::OutputColorSchema::Grayscale})
    {
        SCOPED_TRACE(outputColor);
        RasDlutParameterBridge bridge;
        CstConfiguration configuration = Configured(printschema::IcmModeSchema::None, outputColor);
        // The read-only run goes first and supplies the description and the bytes that the lent
        // run has to match.
        Recorder readOnlyNext;
        DlutRasterFilter readOnlyStage(&readOnlyNext, &bridge, &configuration);
        const Band readOnly(kLines, 12);
        const std::vector<std::uint8_t> before = readOnly.bytes;
        ASSERT_TRUE(readOnlyStage.StartPage(readOnly.raster, PageFacts{}));
        ASSERT_TRUE(readOnlyStage.WriteRasterBlock(readOnly.raster));
        EXPECT_EQ(readOnly.bytes, before);
        EXPECT_NE(readOnlyNext.bands.at(0).pData, readOnly.bytes.data());

        Recorder lentNext;
        DlutRasterFilter lentStage(&lentNext, &bridge, &configuration);
        Band lent(kLines, 12);
        lent.Lend();
        ASSERT_TRUE(lentStage.StartPage(lent.raster, PageFacts{}));
        ASSERT_TRUE(lentStage.WriteRasterBlock(lent.raster));
        const Recorder::Seen& out = lentNext.bands.at(0);
        const Recorder::Seen& expected = readOnlyNext.bands.at(0);
        EXPECT_EQ(out.pData, lent.bytes.data());
        EXPECT_EQ(std::tie(out.width, out.height, out.stride, out.bitsPerPixel, out.imageType, out.dataSize),
                  std::tie(expected.width, expected.height, expected.stride, expected.bitsPerPixel, expected.imageType,
                           expected.dataSize));
        for (std::uint32_t y = 0; y < out.height; ++y)
        {
            const std::size_t first = std::size_t{y} * out.stride;
            const std::size_t lineBytes = std::size_t{out.width} * (out.imageType == 1u ? 4u : 1u);
            EXPECT_EQ(
                std::vector<std::uint8_t>(lent.bytes.begin() + first, lent.bytes.begin() + first + lineBytes),
                std::vector<std::uint8_t>(expected.bytes.begin() + first, expected.bytes.begin() + first + lineBytes))
                << "line " << y;
        }
    }
}

TEST(DlutRasterFilter, RefusesWhatIsNotBgra)
{
    Recorder next;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration;
    DlutRasterFilter stage(&next, &bridge, &configuration);
    Band band({{{0, 0, 0, 255}}}, 4);
    for (const std::uint32_t type : {1u, 2u, 3u, 4u})
    {
        // StartPage throws each time, so no page is open and the band's own check has to catch the
        // type.
        band.raster.imageType = type;
        EXPECT_THROW(stage.StartPage(band.raster, PageFacts{}), base::exception::NotSupportedException) << type;
        EXPECT_THROW(stage.WriteRasterBlock(band.raster), base::exception::NotSupportedException) << type;
    }
    band.raster.imageType = 5;
    EXPECT_THROW(stage.WriteRasterBlock(band.raster), std::invalid_argument);
    // The type goes back to BGRA first, so that the short data size is the only thing left to
    // refuse: the one line has a stride of 4 bytes.
    band.raster.imageType = 0;
    band.raster.dataSize = 3;  // less than its one line
    EXPECT_THROW(stage.WriteRasterBlock(band.raster), std::invalid_argument);
    EXPECT_TRUE(next.pages.empty());
    EXPECT_TRUE(next.bands.empty());
}

TEST(DlutRasterFilter, PassesTheNextStagesAnswerBack)
{
    Recorder next;
    next.answer = false;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration;
    DlutRasterFilter stage(&next, &bridge, &configuration);
    const Band band({{{0, 0, 0, 255}}}, 4);
    EXPECT_FALSE(stage.StartDocument());
    // Each call is made although the one before answered false: the stage hands the answer on and
    // still takes the next call.
    EXPECT_FALSE(stage.StartPage(band.raster, PageFacts{}));
    EXPECT_FALSE(stage.WriteRasterBlock(band.raster));
    EXPECT_FALSE(stage.EndPage());
    EXPECT_FALSE(stage.EndDocument());
}

// A provider that refuses: the first band fails, and the stage tries afresh at the next band rather than keep
// a transform that never came up.
TEST(DlutRasterFilter, FailedSetUpFailsTheBandAndIsRetried)
{
    Recorder next;
    RasDlutParameterBridge bridge;
    CstConfiguration configuration =
        Configured(printschema::IcmModeSchema::ZqAcct, printschema::OutputColorSchema::Color);
    // Derives from the ordinary provider, so once refuse is cleared the built-in table comes back
    // by the usual route.
    struct Refusing final : RasDlutParameterBridge
    {
        bool refuse = true;
        const base::imaging::IDlutParameter* DoGetDlutParameter(std::uint16_t index) override
        {
            if (refuse)
            {
                throw std::logic_error("refused");
            }
            return RasDlutParameterBridge::DoGetDlutParameter(index);
        }
    } refusing;
    DlutRasterFilter stage(&next, &refusing, &configuration);
    const Band band({{{128, 128, 128, 255}}}, 4);
    // Starting the page succeeds while the provider still refuses, so the table is fetched no
    // earlier than the first band.
    ASSERT_TRUE(stage.StartPage(band.raster, PageFacts{}));
    EXPECT_THROW(stage.WriteRasterBlock(band.raster), std::logic_error);
    EXPECT_TRUE(next.bands.empty());
    refusing.refuse = false;
    // No new StartPage: the same page goes on with the band sent again, and mid grey prints as K
    // 134.
    ASSERT_TRUE(stage.WriteRasterBlock(band.raster));
    EXPECT_EQ(next.bands.at(0).bytes, (std::vector<std::uint8_t>{0, 0, 0, 134}));
}

// Two filters converting at once on two threads, each with its own provider: each band is converted through its
// own filter's table, never the other's. The configurations hold both threads together while the transforms are
// set up, after each has made its provider current and before either fetches a table, so that a provider
// shared by the threads would hand one of them the other's table every time.
TEST(DlutRasterFilter, FiltersOnTwoThreadsKeepTheirOwnTables)
{
    // A provider whose table gives one ink for every colour: with the same word at each grid
    // point, interpolation has nothing to vary, so the first output byte tells which provider's
    // table was used.
    struct Fixed final : RasDlutParameterBridge
    {
        struct Parameter final : base::imaging::IDlutParameter
        {
            base::imaging::DlutTable table{};
            const base::imaging::DlutTable* GetTable() const override { return &table; }
        } parameter;
        explicit Fixed(std::uint8_t cyan)
        {
            for (auto& curve : parameter.table.curves)
            {
                for (std::size_t v = 0; v < 256; ++v)
                {
                    curve[v] = static_cast<std::uint8_t>(v);
                }
            }
            for (std::uint32_t& word : parameter.table.grid)
            {
                word = base::imaging::DlutTable::PackCmyk(cyan, 0, 0, 0);
            }
        }
        // Gives the same parameter for any index. It is a member, so the provider has to outlive
        // whatever holds the pointer.
        const base::imaging::IDlutParameter* DoGetDlutParameter(std::uint16_t) override { return &parameter; }
    };

    // Both threads have to ask for the mode equally often. A thread that asked once more than the
    // other would wait at the barrier for good.
    struct Meeting final : CstConfiguration
    {
        explicit Meeting(std::barrier<>& barrier)
            : CstConfiguration(Configured(printschema::IcmModeSchema::ZqAcct, printschema::OutputColorSchema::Color)),
              m_barrier(barrier)
        {
        }
        // Asked once per set-up, between the provider's choice and the table fetch.
        std::int32_t GetIcmMode() override
        {
            m_barrier.arrive_and_wait();
            return CstConfiguration::GetIcmMode();
        }
        std::barrier<>& m_barrier;
    };

    std::barrier<> meeting(2);
    // Runs on each thread with its own recorder, provider, configuration and stage; only the
    // barrier is shared. The result goes out through a pointer, so the expectations stay on the
    // main thread.
    auto run = [&meeting](std::uint8_t cyan, bool* pAllMatched)
    {
        Recorder next;
        Fixed bridge(cyan);
        Meeting configuration(meeting);
        DlutRasterFilter stage(&next, &bridge, &configuration);
        const Band band({{{10, 20, 30, 255}}}, 4);
        bool matched = true;
        // The loop runs to its end even after a mismatch: leaving early could skip a call that the
        // other thread is waiting for at the barrier.
        for (int page = 0; page < 20; ++page)
        {
            stage.StartPage(band.raster, PageFacts{});
            stage.WriteRasterBlock(band.raster);
            matched = matched && next.bands.back().bytes.at(0) == cyan;
        }
        *pAllMatched = matched;
    };
    bool firstMatched = false;
    bool secondMatched = false;
    std::thread first(run, std::uint8_t{11}, &firstMatched);
    std::thread second(run, std::uint8_t{200}, &secondMatched);
    // The flags are plain bools, read only after the joins, which put the threads' writes before
    // the reads.
    first.join();
    second.join();
    EXPECT_TRUE(firstMatched);
    EXPECT_TRUE(secondMatched);
}

}  // namespace

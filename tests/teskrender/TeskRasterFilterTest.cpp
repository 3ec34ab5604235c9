/*
 * Drives a TeskRasterFilter by hand and pins down the bytes it puts on a stream, the results it
 * returns and the exceptions it throws. A test fills in settings, page facts and a raster
 * description, calls the stage in the order document start, page start, blocks, page end, document
 * end, and then looks at the output. Some tests compare raw bytes; others wrap a page in job
 * framing and let the strict reader parse it, which also proves the page well formed. The later
 * tests cover refusals: how far the stream had got when the stage stopped, and whether the stage
 * reports by exception or by false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "PrinterStreamReader.h"
#include "StageFixtures.h"
#include "rasterfilter/TeskPaperCodeTable.h"
#include "rasterfilter/TeskRasterFilter.h"

namespace teskrender::testing
{
namespace
{

using rasterfilter::TeskRasterFilter;
using ::testing::HasSubstr;

// Googletest builds a new fixture for each test, so neither stream content nor settings carry over
// between tests. Within one test the same stage and stream serve page after page.
struct TeskFixture : ::testing::Test
{
    std::ostringstream output;
    TeskSettings settings;
    // The stage is given the addresses of the two members above, so it is declared after them: it
    // is built last and destroyed first. Because it reads through the pointer, a test may change
    // settings after this line and the next call sees the new value.
    TeskRasterFilter stage{&output, &settings};

    // Writes one page with the given description and facts and content; answers the page's bytes.
    std::string WritePage(Raster information, const PageFacts& facts, const std::vector<std::uint8_t>& content)
    {
        // The announced length is taken from the content, so a dataSize set by the caller has no
        // effect here. Tests that need the two to disagree call the stage directly. The parameter
        // is a copy, and the caller's raster stays as it was.
        information.dataSize = static_cast<std::uint32_t>(content.size());
        // The stream may already hold a document start or earlier pages; remembering its size lets
        // the result be cut down to this page alone.
        const std::size_t start = output.str().size();
        EXPECT_TRUE(stage.StartPage(information, facts));
        // A page announced with no data refuses any block, so empty content must skip the write
        // altogether.
        if (!content.empty())
        {
            Block block(content);
            EXPECT_TRUE(stage.WriteRasterBlock(block.image));
        }
        EXPECT_TRUE(stage.EndPage());
        return output.str().substr(start);
    }

    // The page's attributes as the strict reader sees them, inside a document of the stream's own framing.
    TeskPage ReadBack(const std::string& page)
    {
        // The reader takes whole jobs only, so the page gets a header, a document start with the
        // values 0, 6 and 1, a document end and a trailer. The stage's own StartDocument need not
        // have been called.
        const std::string job = std::string("\x1B%-12345X@PJL JOB MODE=PRINTER\r\n@PJL ENTER LANGUAGE=TESK\r\n") +
                                Bytes({0x41, 0x81, 0xA1, 0, 0x82, 0xA2, 6, 0, 0x83, 0xA2, 1, 0}) + page + "\x42" +
                                "\x1B%-12345X@PJL EOJ\r\n";
        // The checked at() throws if the reader found no job or page, so the test fails there
        // instead of reading past the end.
        return ReadPrinterStream(job).at(0).pages.at(0);
    }
};

TEST_F(TeskFixture, WritesDocumentAndSmallPageByteForByte)
{
    ASSERT_TRUE(stage.StartDocument());
    WritePage(Raster{}, PageFacts{}, {0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    ASSERT_TRUE(stage.EndDocument());

    // Spelled out by hand and not built with the stage's own helpers, so that a change of
    // attribute order, width or default shows up here. Numbers wider than a byte stand low byte
    // first: 0x10, 0, 0, 0 is the width 16.
    const std::string expected = Bytes({
        0x41, 0x81, 0xA1, 0x00, 0x82, 0xA2, 0x06, 0x00, 0x83, 0xA2, 0x01, 0x00,  // document start
        0x43,                                                                    // page start
        0x91, 0xA1, 0x01,                                                        // feed flag 0
        0x92, 0xA1, 0x00,                                                        // automatic selection
        0x93, 0xA1, 0x00,                                                        //
        0x94, 0xA1, 0x02,                                                        // ISO A4
        0x95, 0xC2, 0x00, 0x00, 0x00, 0x00,                                      // size known by code
        0x96, 0xA1, 0x02,                                                        // tenths of a millimetre
        0x97, 0xC3, 0x00, 0x00, 0x00, 0x00,                                      // image offset
        0x98, 0xA1, 0x00,                                                        // one-sided
        0x99, 0xA4, 0x01, 0x00, 0x00, 0x00,                                      // page 1
        0x9A, 0xC4, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,              // 16 x 2
        0x9B, 0xA1, 0x00,                                                        // not blank
        0x9C, 0xA1, 0x01,                                                        // line codec
        0x9D, 0xA1, 0x09,                                                        // coded K
        0x9E, 0xA1, 0x02,                                                        //
        0x9F, 0xA1, 0x05,                                                        //
        0xA0, 0xA1, 0x08,                                                        // 8 bits
        0xA1, 0xA1, 0x00,                                                        //
        0xA2, 0xC4, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,              // 16 bytes a line, 2 lines
        0x51, 0x52,                                                              //
        0xA3, 0xA1, 0x00,                                                        //
        0xA4, 0xB1, 0xA1, 0x05,                                                  // 5 bytes of data
        0xDE, 0xAD, 0xBE, 0xEF, 0x01,                                            //
        0x53, 0x44,                                                              // page end
        0x42,                                                                    // document end
    });
    EXPECT_EQ(output.str(), expected);
}

TEST_F(TeskFixture, DocumentAttributesComeFromTheSettings)
{
    // The three values differ from the 0, 6 and 1 that default settings give, so an attribute that
    // ignored its setting would be caught.
    settings.mismatch = 1;
    settings.teskType = 9;
    settings.teskVersion = 2;
    ASSERT_TRUE(stage.StartDocument());
    EXPECT_EQ(output.str(), Bytes({0x41, 0x81, 0xA1, 0x01, 0x82, 0xA2, 0x09, 0x00, 0x83, 0xA2, 0x02, 0x00}));
}

TEST_F(TeskFixture, PaperCodeOrCustomSizeShortEdgeFirst)
{
    const struct
    {
        std::uint32_t mediaSizeId;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t paperCode;
        // Expected size, short edge first. It is {0, 0} when the paper has a code of its own, and
        // filled in only beside the custom code 255.
        std::vector<std::uint32_t> size;
    } kCases[] = {
        {9, 2100, 2970, 2, {0, 0}},          // ISO A4
        {111, 2794, 4318, 4, {0, 0}},        // Tabloid
        {190, 2400, 3320, 232, {0, 0}},      // Kakugata3, the last code
        {0, 2000, 3000, 255, {2000, 3000}},  // custom, portrait
        {0, 3000, 2000, 255, {2000, 3000}},  // custom, landscape: same bytes
        {0, 2500, 2500, 255, {2500, 2500}},
    };
    for (const auto& c : kCases)
    {
        PageFacts facts;
        facts.mediaSizeId = c.mediaSizeId;
        facts.media.width = c.width;
        facts.media.height = c.height;
        const TeskPage page = ReadBack(WritePage(Raster{}, facts, {1}));
        EXPECT_EQ(page.Value(0x94), c.paperCode) << c.mediaSizeId;
        EXPECT_EQ(page.Values(0x95), c.size) << c.width << "x" << c.height;
    }
    // The loop above trusts the reader's decoding; this checks the raw bytes once. For 3000 x 2000
    // the short edge comes first: 2000 is 0x07D0, written D0 07, and 3000 is 0x0BB8, written B8
    // 0B.
    const std::string customPage = WritePage(Raster{},
                                             []
                                             {
                                                 PageFacts facts;
                                                 facts.mediaSizeId = 0;
                                                 facts.media.width = 3000;
                                                 facts.media.height = 2000;
                                                 return facts;
                                             }(),
                                             {1});
    EXPECT_THAT(customPage, HasSubstr(Bytes({0x94, 0xA1, 0xFF, 0x95, 0xC2, 0xD0, 0x07, 0xB8, 0x0B})));
}

TEST(TeskPaperCodeTable, EveryMediaSizeIdAtMostOnceAndCodesAscending)
{
    const auto& table = rasterfilter::GetTeskPaperCodeTable();
    for (std::size_t i = 1; i < table.size(); ++i)
    {
        // Strictly less, so this also rules out two entries with the same paper code. The inner
        // loop is needed for the media ids, which are in no promised order.
        EXPECT_LT(table[i - 1].paperCode, table[i].paperCode);
        for (std::size_t j = 0; j < i; ++j)
        {
            EXPECT_NE(table[i].mediaSizeId, table[j].mediaSizeId);
        }
    }
    // Code 0 is a real result, so a caller has to compare with kNoTeskPaperCode and must not treat
    // zero as not found.
    EXPECT_EQ(rasterfilter::FindTeskPaperCode(table, 94), 0);
    EXPECT_EQ(rasterfilter::FindTeskPaperCode(table, 1), rasterfilter::kNoTeskPaperCode);
}

TEST_F(TeskFixture, DataLengthTakesTheSmallestForm)
{
    // The lengths sit on both sides of each change of form. One byte reaches up to 255. Two bytes
    // start at 256, written 00 01, and stop at 32766, written FE 7F; 32767 already takes four
    // bytes although it would fit in two.
    const struct
    {
        std::size_t length;
        std::string bytes;
    } kCases[] = {
        {1, Bytes({0xA4, 0xB1, 0xA1, 0x01})},
        {255, Bytes({0xA4, 0xB1, 0xA1, 0xFF})},
        {256, Bytes({0xA4, 0xB1, 0xA2, 0x00, 0x01})},
        {32766, Bytes({0xA4, 0xB1, 0xA2, 0xFE, 0x7F})},
        {32767, Bytes({0xA4, 0xB1, 0xA4, 0xFF, 0x7F, 0x00, 0x00})},
        {65536, Bytes({0xA4, 0xB1, 0xA4, 0x00, 0x00, 0x01, 0x00})},
    };
    for (const auto& c : kCases)
    {
        std::vector<std::uint8_t> content(c.length, 0x5A);
        const std::string page = WritePage(Raster{}, PageFacts{}, content);
        const std::string tail = c.bytes + std::string(c.length, '\x5A') + "\x53\x44";
        // The sizes are unsigned: were the page shorter than the tail, the subtraction in the next
        // line would wrap round to a huge position. The assertion stops the test first.
        ASSERT_GE(page.size(), tail.size());
        EXPECT_EQ(page.substr(page.size() - tail.size()), tail) << c.length;
        EXPECT_EQ(ReadBack(page).data.size(), c.length);
    }
}

TEST_F(TeskFixture, SideFollowsDuplexModeAndPageNumber)
{
    const struct
    {
        std::uint32_t duplexMode;
        std::vector<std::uint32_t> sides;  // of pages 1, 2, 3
    } kCases[] = {{0, {0, 0, 0}}, {1, {1, 2, 1}}, {2, {1, 2, 1}}};
    for (const auto& c : kCases)
    {
        for (std::uint32_t index = 0; index < c.sides.size(); ++index)
        {
            PageFacts facts;
            // The index counts from 0 and the printed page number from 1, so index 1 is page 2 and
            // lies on side 2 in a duplex mode.
            facts.pageIndex = index;
            facts.duplexMode = c.duplexMode;
            const TeskPage page = ReadBack(WritePage(Raster{}, facts, {1}));
            EXPECT_EQ(page.Value(0x98), c.sides[index]) << "duplex " << c.duplexMode << " page " << index + 1;
            EXPECT_EQ(page.Value(0x99), index + 1);
        }
    }
}

TEST_F(TeskFixture, PageAttributesFollowImageAndCompressType)
{
    const struct
    {
        std::uint32_t imageType;
        std::uint32_t compressType;
        std::uint32_t stride;
        // Expected attributes. Compress type 2 goes out as 1, while 0, 1 and 5 go out unchanged.
        // The mode is 5 when the compression is 1, otherwise 1. Image type 4 divides the stride by
        // four, so 4002 gives 1000; the other types keep it whole.
        std::uint32_t compression, format, mode, bits, lineBytes;
    } kCases[] = {
        {3, 1, 4000, 1, 0x09, 5, 8, 4000}, {4, 1, 4000, 1, 0x8B, 5, 8, 1000},
        {4, 2, 4002, 1, 0x8B, 5, 8, 1000},  // remainder dropped
        {2, 5, 4000, 5, 0x01, 1, 1, 4000}, {2, 0, 4000, 0, 0x01, 1, 1, 4000},
        {3, 0, 4000, 0, 0x09, 1, 8, 4000},  // no line codec: plain mode
    };
    for (const auto& c : kCases)
    {
        Raster information;
        information.imageType = c.imageType;
        information.compressType = c.compressType;
        information.stride = c.stride;
        information.width = 1000;
        information.height = 7;
        const TeskPage page = ReadBack(WritePage(information, PageFacts{}, {1}));
        const std::string label = std::to_string(c.imageType) + "/" + std::to_string(c.compressType);
        EXPECT_EQ(page.Value(0x9C), c.compression) << label;
        EXPECT_EQ(page.Value(0x9D), c.format) << label;
        EXPECT_EQ(page.Value(0x9F), c.mode) << label;
        EXPECT_EQ(page.Value(0xA0), c.bits) << label;
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
        // separator of macro arguments.
        EXPECT_EQ(page.Values(0xA2), (std::vector<std::uint32_t>{c.lineBytes, 7})) << label;
        EXPECT_EQ(page.Values(0x9A), (std::vector<std::uint32_t>{1000, 7})) << label;
    }
}

TEST_F(TeskFixture, PageFactsAndTrayReachTheirAttributes)
{
    const struct
    {
        // Settings codes 0 and 1 change places on their way to the printer; 2 and 6 pass
        // unchanged.
        std::uint32_t trayCode, printerTray;
    } kTrays[] = {{0, 1}, {1, 0}, {2, 2}, {6, 6}};
    for (const auto& tray : kTrays)
    {
        settings.trayCode = tray.trayCode;
        PageFacts facts;
        facts.blank = true;
        // The feed flag is written inverted: 1 here becomes 0 in attribute 0x91, just as flag 0
        // becomes 1 in the byte-for-byte test.
        facts.media.feedFlag = 1;
        const TeskPage page = ReadBack(WritePage(Raster{}, facts, {1}));
        EXPECT_EQ(page.Value(0x92), tray.printerTray) << tray.trayCode;
        EXPECT_EQ(page.Value(0x91), 0u);
        EXPECT_EQ(page.Value(0x9B), 1u);
    }
}

TEST_F(TeskFixture, BlocksMustAddUpToTheAnnouncedLength)
{
    // 600 and 400 bytes make up the announced 1000 exactly, which leaves the third block with no
    // room.
    Raster information;
    information.dataSize = 1000;
    Block first(std::vector<std::uint8_t>(600, 1));
    Block second(std::vector<std::uint8_t>(400, 2));
    Block third(std::vector<std::uint8_t>(10, 3));

    ASSERT_TRUE(stage.StartPage(information, PageFacts{}));
    ASSERT_TRUE(stage.WriteRasterBlock(first.image));
    // EXPECT_THROW checks only the type, so the inner handler compares the text and throws again.
    // The message must match to the letter.
    EXPECT_THROW(
        {
            try
            {
                stage.EndPage();
            }
            catch (const std::logic_error& error)
            {
                EXPECT_STREQ(error.what(), "count of calling EncodeLine is lacking");
                throw;
            }
        },
        std::logic_error);
    // The refused EndPage has not closed the page: it still takes the missing 400 bytes.
    ASSERT_TRUE(stage.WriteRasterBlock(second.image));
    try
    {
        stage.WriteRasterBlock(third.image);
        FAIL() << "a block after the announced length was accepted";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "invalid sequance call can be occured.");
    }
    ASSERT_TRUE(stage.EndPage());
    // The second block's bytes directly before the page end show that the refused third block left
    // nothing in the stream.
    EXPECT_THAT(output.str(), ::testing::EndsWith(std::string(400, '\x02') + "\x53\x44"));

    // One block beyond the length is written whole, and the page then cannot end.
    ASSERT_TRUE(stage.StartPage(information, PageFacts{}));
    Block tooLong(std::vector<std::uint8_t>(1001, 4));
    // No byte has arrived yet, so the page still accepts a block, even one of 1001 bytes. The
    // length is held against the total only in EndPage, which wants exactly 1000.
    ASSERT_TRUE(stage.WriteRasterBlock(tooLong.image));
    EXPECT_THROW(stage.EndPage(), std::logic_error);

    // A page of no data takes no block and ends at once.
    information.dataSize = 0;
    // The page before was never ended. StartPage begins a new count regardless, so the leftover
    // total does not matter.
    ASSERT_TRUE(stage.StartPage(information, PageFacts{}));
    EXPECT_THROW(stage.WriteRasterBlock(first.image), std::logic_error);
    EXPECT_TRUE(stage.EndPage());
}

TEST_F(TeskFixture, RefusesBadBlocks)
{
    Raster information;
    information.dataSize = 10;
    ASSERT_TRUE(stage.StartPage(information, PageFacts{}));
    Raster nullData;
    // The size is a valid one, so that the null pointer alone is the reason for the refusal.
    nullData.dataSize = 10;
    try
    {
        stage.WriteRasterBlock(nullData);
        FAIL();
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_THAT(error.what(), HasSubstr(") : pData equal null.\n"));
    }
    const std::uint8_t byte = 0;
    Raster empty;
    // A real address gets past the null check, and the size left at its default is what is
    // refused.
    empty.pData = &byte;
    try
    {
        stage.WriteRasterBlock(empty);
        FAIL();
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_THAT(error.what(), HasSubstr(") : size is less than 0.\n"));
    }
}

TEST_F(TeskFixture, UnknownTrayStopsThePageWithoutMessage)
{
    // This failure is told by a false result, not by an exception. The id and type of attribute
    // 0x92 are already out when the tray is looked up, so the stream stops before the value.
    settings.trayCode = 7;
    Raster information;
    information.dataSize = 1;
    EXPECT_FALSE(stage.StartPage(information, PageFacts{}));
    EXPECT_EQ(output.str(), Bytes({0x43, 0x91, 0xA1, 0x01, 0x92, 0xA1}));
}

TEST_F(TeskFixture, RefusesInvalidPageFactsAfterTheirIdAndType)
{
    const struct
    {
        const char* message;
        // Spoils one fact in an otherwise valid page. The lambdas capture nothing, which is what
        // lets them convert to a plain function pointer.
        void (*spoil)(Raster&, PageFacts&);
        std::string lastBytes;  // the stream ends with these
    } kCases[] = {
        {"invalid mediasize unit.", [](Raster&, PageFacts& f) { f.media.unitCode = 4; }, Bytes({0x96, 0xA1})},
        {"invalid duplex mode.", [](Raster&, PageFacts& f) { f.duplexMode = 3; }, Bytes({0x98, 0xA1})},
        {"invalid image type. tesk supports white, trgb, sk and skcmy.", [](Raster& r, PageFacts&) { r.imageType = 1; },
         Bytes({0x9D, 0xA1})},
        {"invalid image type. tesk supports white, trgb, sk and skcmy.", [](Raster& r, PageFacts&) { r.imageType = 0; },
         Bytes({0x9D, 0xA1})},
    };
    for (const auto& c : kCases)
    {
        // Empties the stream so that the ending checked below comes from this case and not from
        // the one before.
        output.str("");
        Raster information;
        information.dataSize = 1;
        PageFacts facts;
        c.spoil(information, facts);
        try
        {
            stage.StartPage(information, facts);
            // Records the failure and goes on, whereas FAIL would leave the test and skip the
            // remaining cases.
            ADD_FAILURE() << c.message;
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_THAT(error.what(), HasSubstr(std::string(") : ") + c.message + "\n"));
        }
        EXPECT_THAT(output.str(), ::testing::EndsWith(c.lastBytes)) << c.message;
    }
}

TEST(TeskPageNumber, ZeroIsRefusedAfterTheSideAttribute)
{
    // In the other tests PageFacts with index 0 is page 1, so a page number of 0 needs a
    // configuration of its own. The index of 0 is ordinary; only the number is out of range.
    struct PageZero final : rasterfilter::IPageConfiguration
    {
        std::uint32_t GetPageIndex() const override { return 0; }
        std::uint32_t GetPageNumber() const override { return 0; }
        std::uint32_t GetDuplexMode() const override { return 0; }
        bool IsBlankPage() const override { return false; }
        rasterfilter::MediaSizeInfo GetMediaSizeInfo() const override { return {2100, 2970, 0, 0, 2}; }
        void SetMediaSizeId(std::uint32_t) override {}
        std::uint32_t GetMediaSizeId() const override { return 9; }
    };
    std::ostringstream output;
    TeskSettings settings;
    TeskRasterFilter stage(&output, &settings);
    Raster information;
    try
    {
        stage.StartPage(information, PageZero{});
        FAIL();
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_THAT(error.what(), HasSubstr(") : invalid page number.\n"));
    }
    // The side attribute is complete and nothing of 0x99 follows, so the number is checked before
    // its id is written. The facts in the test above are refused only after their id and type.
    EXPECT_THAT(output.str(), ::testing::EndsWith(Bytes({0x98, 0xA1, 0x00})));
}

TEST(TeskFailedStream, EveryOperationAnswersFalse)
{
    // Room for nothing, for part of the 12 bytes of a document start, and for that start plus the
    // first 28 bytes of a page.
    for (const std::size_t capacity : {0, 5, 40})
    {
        FailingBuffer buffer(capacity);
        std::ostream output(&buffer);
        TeskSettings settings;
        TeskRasterFilter stage(&output, &settings);
        Raster information;
        information.dataSize = 2;
        Block block({1, 2});
        const bool started = stage.StartDocument();
        EXPECT_EQ(started, capacity >= 12) << capacity;
        EXPECT_FALSE(stage.StartPage(information, PageFacts{})) << capacity;
        // The answer is false and not a logic_error, although StartPage failed: the page's length
        // of 2 was taken in all the same, and the block is still expected.
        EXPECT_FALSE(stage.WriteRasterBlock(block.image)) << capacity;
        // The failed block is still owed, so the page cannot end.
        EXPECT_THROW(stage.EndPage(), std::logic_error);
        EXPECT_FALSE(stage.EndDocument()) << capacity;
        // The buffer is filled to its limit and no further: a failed std::ostream stays failed
        // until it is cleared, so later calls add nothing.
        EXPECT_EQ(buffer.Accepted().size(), capacity);
    }
}

}  // namespace
}  // namespace teskrender::testing

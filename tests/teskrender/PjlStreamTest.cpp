#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "PrinterStreamReader.h"
#include "StageFixtures.h"
#include "pjl/PjlStream.h"
#include "rasterfilter/PjlRasterFilter.h"
#include "rasterfilter/TeskRasterFilter.h"

namespace teskrender::testing
{
namespace
{

using base::pjl::PjlDateTime;
using base::pjl::PjlStream;
using rasterfilter::PjlRasterFilter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kUel = "\x1B%-12345X";

PjlDateTime FixedClock()
{
    return PjlDateTime{2026, 12, 18, 1, 2, 3};
}

struct PjlFixture : ::testing::Test
{
    std::ostringstream output;
    PjlSettings settings;
    RecordingStage next;
    PjlRasterFilter stage{&next, &output, &settings, FixedClock};

    std::string Header()
    {
        output.str("");
        EXPECT_TRUE(stage.StartDocument());
        return output.str();
    }
    std::vector<std::string> HeaderLines()
    {
        const std::string header = Header();
        std::vector<std::string> lines;
        std::size_t start = kUel.size();
        EXPECT_EQ(header.substr(0, start), kUel);
        while (start < header.size())
        {
            const std::size_t end = header.find("\r\n", start);
            lines.push_back(header.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // The job-attribute value the header gives the name, read by the strict reader.
    std::optional<std::string> Attribute(std::string_view name)
    {
        const std::string stream =
            Header() + Bytes({0x41, 0x81, 0xA1, 0, 0x82, 0xA2, 6, 0, 0x83, 0xA2, 1, 0, 0x42}) + kUel + "@PJL EOJ\r\n";
        return FindJobAttribute(ReadPrinterStream(stream).at(0), name);
    }
};

TEST_F(PjlFixture, HeaderOfAColourJobByteForByte)
{
    settings.jobAttributes = {L"@CLRA=ON", L"@GAMA=22"};
    const std::string expected = kUel +
                                 "@PJL JOB MODE=PRINTER\r\n"
                                 "@PJL SET STRINGCODESET=UTF8\r\n"
                                 "@PJL COMMENT DATE=12/18/2026\r\n"
                                 "@PJL COMMENT TIME=01:02:03\r\n"
                                 "@PJL COMMENT DNAME=Report\r\n"
                                 "@PJL SET JOBATTR=\"@LUNA=alice\"\r\n"
                                 "@PJL SET JOBATTR=\"@JOAU=alice\"\r\n"
                                 "@PJL SET JOBATTR=\"@JOEP=\"\r\n"
                                 "@PJL SET JOBATTR=\"@CNAM=PC01\"\r\n"
                                 "@PJL SET QTY=1\r\n"
                                 "@PJL SET COPIES=2\r\n"
                                 "@PJL SET RENDERMODE=COLOR\r\n"
                                 "@PJL SET RESOLUTION=600\r\n"
                                 "@PJL SET BITSPERPIXEL=8\r\n"
                                 "@PJL SET JOBATTR=\"@DRDM=RASTER\"\r\n"
                                 "@PJL SET JOBATTR=\"@TRCH=OFF\"\r\n"
                                 "@PJL SET JOBATTR=\"@INPT=INTRAY1\"\r\n"
                                 "@PJL SET JOBATTR=\"@APSP=NORMAL\"\r\n"
                                 "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\r\n"
                                 "@PJL SET JOBATTR=\"@SPSE=AUTO\"\r\n"
                                 "@PJL SET OUTBIN=NORMAL\r\n"
                                 "@PJL SET JOBATTR=\"@PODR=NORMAL\"\r\n"
                                 "@PJL SET JOBATTR=\"@CLRA=ON\"\r\n"
                                 "@PJL SET JOBATTR=\"@GAMA=22\"\r\n"
                                 "@PJL ENTER LANGUAGE=TESK\r\n";
    EXPECT_EQ(Header(), expected);
    EXPECT_THAT(next.calls, ElementsAre("StartDocument"));
}

TEST_F(PjlFixture, FooterFollowsTheDocumentEndEvenWhenItFailed)
{
    for (const bool nextAnswer : {true, false})
    {
        output.str("");
        next.answer = nextAnswer;
        EXPECT_EQ(stage.EndDocument(), nextAnswer);
        EXPECT_EQ(output.str(), kUel + "@PJL EOJ\r\n");
    }
}

TEST_F(PjlFixture, PagesPassThrough)
{
    Raster information;
    PageFacts facts;
    EXPECT_TRUE(stage.StartPage(information, facts));
    EXPECT_TRUE(stage.WriteRasterBlock(information));
    EXPECT_TRUE(stage.EndPage());
    next.answer = false;
    EXPECT_FALSE(stage.EndPage());
    EXPECT_THAT(next.calls, ElementsAre("StartPage", "WriteRasterBlock", "EndPage", "EndPage"));
    EXPECT_EQ(output.str(), "");
}

TEST_F(PjlFixture, CopiesAndTrayLines)
{
    const struct
    {
        std::uint32_t collateType, copies;
        const char* quantity;
        const char* copiesLine;
    } kCopies[] = {
        {0, 3, "@PJL SET QTY=1", "@PJL SET COPIES=3"},
        {1, 3, "@PJL SET QTY=1", "@PJL SET COPIES=1"},
        {2, 3, "@PJL SET QTY=3", "@PJL SET COPIES=1"},
    };
    for (const auto& c : kCopies)
    {
        settings.collateType = c.collateType;
        settings.copies = c.copies;
        const auto lines = HeaderLines();
        EXPECT_THAT(lines, ::testing::Contains(c.quantity));
        EXPECT_THAT(lines, ::testing::Contains(c.copiesLine)) << c.collateType;
    }

    const struct
    {
        std::uint32_t trayIndex;
        const wchar_t* paperType;
        std::vector<std::string> lines;
    } kTrays[] = {
        {0, L"THICK", {"@TRCH=OFF", "@APSP=OFF", "@MSIP=THICK"}},
        {1, L"OFF", {"@TRCH=ON", "@APSP=OFF", "@MSIP=NORMAL"}},
        {6, L"LABEL", {"@TRCH=OFF", "@INPT=INTRAY5", "@APSP=LABEL", "@MSIP=LABEL"}},
    };
    for (const auto& c : kTrays)
    {
        settings.trayIndex = c.trayIndex;
        settings.paperType = c.paperType;
        std::vector<std::string> trayLines;
        for (const std::string& line : HeaderLines())
        {
            for (const char* name : {"@TRCH", "@INPT", "@APSP", "@MSIP"})
            {
                if (line.find(std::string("\"") + name + "=") != std::string::npos)
                {
                    trayLines.push_back(line.substr(18, line.size() - 19));
                }
            }
        }
        EXPECT_EQ(trayLines, c.lines) << c.trayIndex;
    }
}

TEST(PjlDocumentName, KeepsThirtyTwoCodeUnitsOfPrintableText)
{
    const std::wstring forty(40, L'a');
    const std::wstring thirtyOne(31, L'b');
    const std::wstring thirty(30, L'c');
    const std::wstring emoji = L"\U0001F600";  // two UTF-16 code units
    const struct
    {
        std::wstring name;
        std::wstring dname;
    } kCases[] = {
        {forty, std::wstring(32, L'a')},
        {L"Report", L"Report"},
        {L"", L""},
        {L"a\tb", L""},
        {L"a\u007Fb", L""},
        {L"a\u00A0b", L""},
        {L"a\u00A1b", L"a\u00A1b"},
        {L"Say \"hi\"", L"Say \"hi\""},
        {thirty + emoji, thirty + emoji},
        {thirtyOne + emoji, thirtyOne},          // the pair does not fit whole
        {thirtyOne + emoji + L"\t", thirtyOne},  // what is cut off is not judged
        {L"\U0010FFFF", L"\U0010FFFF"},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(PjlStream::FilterDocumentName(c.name), c.dname) << c.name.size();
    }
}

TEST_F(PjlFixture, DocumentNameLineIsLeftOutWhenFiltered)
{
    settings.documentName = L"a\tb";
    EXPECT_THAT(Header(), ::testing::Not(HasSubstr("DNAME")));
    settings.documentName = std::wstring(31, L'x') + L"\U0001F600";
    EXPECT_THAT(HeaderLines(), ::testing::Contains("@PJL COMMENT DNAME=" + std::string(31, 'x')));
}

TEST_F(PjlFixture, NamesFallBackAndNeverBreakTheirLine)
{
    const struct
    {
        std::wstring user, owner, computer;
        std::string luna, joau, cnam;
    } kCases[] = {
        {L"   ", L"   ", L"   ", "UnknownUser", "   ", "UnknownHost"},
        {L"", L"", L"", "UnknownUser", "UnknownUser", "UnknownHost"},
        {L"bob", L"bob", std::wstring(33, L'h'), "bob", "bob", "UnknownHost"},
        {L"bob", L"bob", std::wstring(32, L'h'), "bob", "bob", std::string(32, 'h')},
        {L"bob", L"bob", L"PC\u0100", "bob", "bob", "UnknownHost"},
        {L"bob", L"bob", L"PC\u00E9", "bob", "bob", "PC\xC3\xA9"},
        // Line ends, controls and quotes become "_": nothing from outside can start a PJL line of its own. A
        // computer name outside U+0020 to U+00FE is unknown; a quote or C1 control inside it still becomes "_".
        {L"a\r\n@PJL SET X=1", L"o\"=x", L"PC\n01", "a__@PJL SET X=1", "o_=x", "UnknownHost"},
        {L"\"", L"\t", L"\u0085PC", "_", "_", "_PC"},
        {L"bob", L"bob", L"PC\t", "bob", "bob", "UnknownHost"},
        {L"bob", L"bob", L"PC\"01\"", "bob", "bob", "PC_01_"},
    };
    for (const auto& c : kCases)
    {
        settings.userName = c.user;
        settings.ownerName = c.owner;
        settings.computerName = c.computer;
        EXPECT_EQ(Attribute("@LUNA"), c.luna);
        EXPECT_EQ(Attribute("@JOAU"), c.joau);
        EXPECT_EQ(Attribute("@CNAM"), c.cnam);
    }
}

TEST_F(PjlFixture, JobAttributeHoldingALineBreakerFailsTheJobBeforeTheHeader)
{
    for (const std::wstring entry : {L"@A=1\"\r\n@PJL ENTER LANGUAGE=X", L"@A=\"", L"@A=\t", L"@A=\u009B"})
    {
        settings.jobAttributes = {L"@OK=1", entry};
        output.str("");
        next.calls.clear();
        try
        {
            stage.StartDocument();
            ADD_FAILURE() << "accepted an entry of " << entry.size() << " characters";
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_THAT(error.what(), HasSubstr("a job attribute holds a control character or a double quote."));
        }
        EXPECT_EQ(output.str(), "");
        EXPECT_TRUE(next.calls.empty());
    }
}

TEST_F(PjlFixture, EmptyJobAttributeEndsTheHeader)
{
    settings.jobAttributes = {L"@A=1", L""};
    try
    {
        stage.StartDocument();
        FAIL();
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "pData is empty.");
    }
    EXPECT_THAT(output.str(), ::testing::EndsWith("@PJL SET JOBATTR=\"@A=1\"\r\n"));
    EXPECT_TRUE(next.calls.empty());
}

TEST_F(PjlFixture, OptionalItemsAppearWhenOfferedAndObligatoryOnesMustNotDecline)
{
    settings.declineJobAttributes = true;
    settings.trappingMode = 1;
    const auto lines = HeaderLines();
    EXPECT_THAT(lines, ::testing::Contains("@PJL SET JOBATTR=\"@TRAP=OFF\""));
    EXPECT_EQ(lines.back(), "@PJL ENTER LANGUAGE=TESK");
    EXPECT_EQ(lines[lines.size() - 2], "@PJL SET JOBATTR=\"@TRAP=OFF\"");

    settings.declineColorMode = true;
    output.str("");
    try
    {
        stage.StartDocument();
        FAIL();
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(),
                     "IPjlConfiguration's function which should not throw NotSupportedException throws that.");
    }
    EXPECT_THAT(output.str(), ::testing::EndsWith("@PJL SET COPIES=2\r\n"));
}

TEST(PjlStreamLines, ChecksAndFormats)
{
    std::ostringstream output;
    PjlStream pjl(&output);
    pjl.SetNumber(L"X", -5);
    pjl.SetJobAttributeNumber(L"@TDFT", 7);
    pjl.SetRaw(L"A=B");
    pjl.SetEdgeEnhanceMode(1);
    pjl.SetLetterHeadDuplex(0);
    EXPECT_EQ(output.str(),
              "@PJL SET X=-5\r\n@PJL SET JOBATTR=\"@TDFT=7\"\r\n@PJL SET A=B\r\n@PJL SET RET=OFF\r\n"
              "@PJL SET JOBATTR=\"@DDPM=AUTO\"\r\n");

    const auto message = [](auto call)
    {
        try
        {
            call();
        }
        catch (const std::exception& error)
        {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { pjl.Set(nullptr, L"v"); }), "pAttribute is NULL.");
    EXPECT_EQ(message([&] { pjl.Set(L"n", nullptr); }), "pValue is NULL.");
    EXPECT_EQ(message([&] { pjl.SetJobAttribute(L"", L"v"); }), "pAttribute is empty.");
    EXPECT_EQ(message([&] { pjl.SetRaw(L""); }), "pData is empty.");
    EXPECT_EQ(message([&] { pjl.EnterLanguage(1); }), "Unknown EnterLanguage is specified.");
    EXPECT_THAT(message([&] { pjl.SetColorMode(3); }), HasSubstr(") : invalid colorMode is specified.\n"));
    EXPECT_THAT(message([&] { pjl.SetCopies(3, 1); }), HasSubstr(") : invalid collateType is specified.\n"));
    EXPECT_THAT(message([&] { pjl.SetTray(7, L"NORMAL"); }), HasSubstr(") : invalid trayIndex is specified.\n"));
    EXPECT_THAT(message([&] { pjl.SetTray(1, nullptr); }), HasSubstr(") : pPaperType is null.\n"));
    EXPECT_THAT(message([&] { pjl.SetSubstituteTray(8); }), HasSubstr(") : invalid substitueteTray is specified.\n"));
    EXPECT_THAT(message([&] { pjl.SetStringCodeSet(2); }), HasSubstr(") : Invalid argument.\n"));
    EXPECT_THAT(message([&] { pjl.Comment(L"A", nullptr); }), HasSubstr(") : pValue is NULL.\n"));
    // A line longer than 511 characters is a bad format, and nothing of it is written.
    const std::size_t before = output.str().size();
    EXPECT_THAT(message([&] { pjl.SetRaw(std::wstring(600, L'x').c_str()); }),
                HasSubstr(") : invalid format was specified.\n"));
    EXPECT_EQ(output.str().size(), before);
}

TEST(PjlStreamLines, CodeSetAppliesFromTheLineAfterIt)
{
    std::ostringstream output;
    PjlStream pjl(&output);
    EXPECT_EQ(pjl.GetEncodedLength(L"\u00E9"), 2u);
    pjl.SetStringCodeSet(PjlStream::kCodeSetAnsi);
    EXPECT_EQ(output.str(), "@PJL SET STRINGCODESET=ASCII\r\n");
    pjl.Set(L"A", L"b");
    EXPECT_THAT(output.str(), ::testing::EndsWith("@PJL SET A=b\r\n"));
}

TEST(PjlFailedStream, FooterWriteFailureIsNoSuccess)
{
    PjlSettings settings;
    RecordingStage next;
    for (const std::size_t capacity : {0, 9, 15})
    {
        FailingBuffer buffer(capacity);
        std::ostream output(&buffer);
        PjlRasterFilter stage(&next, &output, &settings, FixedClock);
        EXPECT_FALSE(stage.EndDocument()) << capacity;
        EXPECT_EQ(buffer.Accepted(), (kUel + "@PJL EOJ\r\n").substr(0, capacity));
    }
}

TEST(PjlFailedStream, HeaderWriteFailureIsNoSuccess)
{
    PjlSettings settings;
    RecordingStage next;  // answers true: only the stream tells of the failure
    FailingBuffer buffer(100);
    std::ostream output(&buffer);
    PjlRasterFilter stage(&next, &output, &settings, FixedClock);
    EXPECT_FALSE(stage.StartDocument());
}

TEST(PjlAndTesk, TwoDocumentsMakeTwoJobsOnOneStream)
{
    std::ostringstream output;
    PjlSettings settings;
    TeskSettings teskSettings;
    for (int document = 0; document < 2; ++document)
    {
        rasterfilter::TeskRasterFilter tesk(&output, &teskSettings);
        PjlRasterFilter stage(&tesk, &output, &settings, FixedClock);
        ASSERT_TRUE(stage.StartDocument());
        Block block({1, 2, 3});
        block.image.imageType = 4;
        block.image.stride = 64;
        ASSERT_TRUE(stage.StartPage(block.image, PageFacts{}));
        ASSERT_TRUE(stage.WriteRasterBlock(block.image));
        ASSERT_TRUE(stage.EndPage());
        ASSERT_TRUE(stage.EndDocument());
    }
    const auto jobs = ReadPrinterStream(output.str());
    ASSERT_EQ(jobs.size(), 2u);
    for (const PrinterJob& job : jobs)
    {
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_EQ(job.pages[0].data, Bytes({1, 2, 3}));
        EXPECT_EQ(job.pages[0].Value(0x9D), 0x8Bu);
        EXPECT_EQ(job.pages[0].Values(0xA2)[0], 16u);
        EXPECT_THAT(job.footerLines, ElementsAre("@PJL EOJ"));
    }
}

}  // namespace
}  // namespace teskrender::testing

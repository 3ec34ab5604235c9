// The raster output filter as the pipeline runs it: teskprint with the filter alone, jobs of our own making, and
// the printer stream read back by the strict reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wrl/client.h>

#include "FilterLiveness.h"
#include "PrinterStreamReader.h"
#include "Run.h"
#include "TestPackages.h"

namespace
{

using teskrender::testing::PrinterJob;
using teskrender::testing::ReadPrinterStream;
using testing_support::FreshFolder;
using testing_support::RunOptions;
using testing_support::RunTeskprint;

constexpr std::uint8_t kPageNumber = 0x99;
constexpr std::uint8_t kRasterSize = 0x9A;
constexpr std::uint8_t kImageFormat = 0x9D;
constexpr std::uint8_t kComponentLine = 0xA2;

const std::string kTicketStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
    " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " version=\"1\">";

// A ticket with the collation option of the scope's keyword and, when copies is not 0, the copy count.
std::string CopiesTicket(const std::string& collateKeyword, const std::string& collation,
                         const std::string& copiesKeyword, int copies)
{
    std::string ticket = kTicketStart + "<psf:Feature name=\"psk:" + collateKeyword +
                         "\"><psf:Option name=\"psk:" + collation + "\"/></psf:Feature>";
    if (copies != 0)
    {
        ticket += "<psf:ParameterInit name=\"psk:" + copiesKeyword + "\"><psf:Value xsi:type=\"xsd:integer\">" +
                  std::to_string(copies) + "</psf:Value></psf:ParameterInit>";
    }
    return ticket + "</psf:PrintTicket>";
}

std::string JobTicket(const std::string& collation, int copies)
{
    return CopiesTicket("JobCollateAllDocuments", collation, "JobCopiesAllDocuments", copies);
}

std::string DocumentTicket(const std::string& collation, int copies)
{
    return CopiesTicket("DocumentCollate", collation, "DocumentCopiesAllPages", copies);
}

// A ticket with the output colour and the compression (Type1 line codec, Type3 JBIG), with a budget that no page
// of the test's reaches.
std::string CompressTicket(const std::string& compression, const std::string& colour)
{
    return kTicketStart + "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"" + colour +
           "\"/></psf:Feature><psf:Feature name=\"ns0000:JobCompress\" "
           "xmlns:ns0000=\"http://example.com/tesk/printschema\"><psf:Option name=\"ns0000:" +
           compression +
           "\"/><psf:Property name=\"ns0000:Threshold\"><psf:Value "
           "xsi:type=\"xsd:integer\">100000000</psf:Value></psf:Property></psf:Feature></psf:PrintTicket>";
}

void Replace(std::vector<testing_support::ZipEntry>& entries, const std::string& name, const std::string& bytes)
{
    for (testing_support::ZipEntry& entry : entries)
    {
        if (entry.name == name)
        {
            entry.bytes = bytes;
            return;
        }
    }
    FAIL() << "no entry " << name;
}

struct Printed
{
    std::vector<PrinterJob> jobs;
    int status = -1;
    std::string errors;
};

// Prints the package through the raster filter (alone, unless other filters are named), with the job ticket as
// the user's choice.
Printed Print(const std::vector<testing_support::ZipEntry>& entries, const std::string& userTicket,
              const std::string& filters = "teskrender")
{
    const std::filesystem::path folder = FreshFolder("teskxpsfilter");
    testing_support::WriteZip(folder / "job.xps", entries);
    testing_support::WriteFile(folder / "ticket.xml", userTicket);
    const testing_support::RunResult run =
        RunTeskprint(RunOptions({"--filters", filters, "--ticket", (folder / "ticket.xml").string(),
                                 (folder / "job.xps").string(), "-o", (folder / "out.prn").string()}));
    Printed printed{{}, run.status, run.errors};
    if (run.status == 0)
    {
        printed.jobs = ReadPrinterStream(testing_support::ReadFile(folder / "out.prn"));
    }
    return printed;
}

std::vector<std::uint32_t> PageNumbers(const PrinterJob& job)
{
    std::vector<std::uint32_t> numbers;
    for (const teskrender::testing::TeskPage& page : job.pages)
    {
        numbers.push_back(page.Value(kPageNumber));
    }
    return numbers;
}

// The header's COPIES line.
std::string CopiesLine(const PrinterJob& job)
{
    for (const std::string& line : job.headerLines)
    {
        if (line.rfind("@PJL SET COPIES=", 0) == 0)
        {
            return line;
        }
    }
    return "";
}

std::vector<std::uint32_t> OneTo(std::uint32_t n)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t i = 1; i <= n; ++i)
    {
        numbers.push_back(i);
    }
    return numbers;
}

TEST(TeskXpsFilter, PrintsTheSampleJob)
{
    // Alone, and behind the spool logging filter, as the driver's chain ends.
    for (const std::string filters : {"teskrender", "spooltap,teskrender"})
    {
        const std::filesystem::path out = FreshFolder("teskxpsfilter-sample") / "out.prn";
        const testing_support::RunResult run =
            RunTeskprint(RunOptions({"--filters", filters, SAMPLE_JOB, "-o", out.string()}));
        ASSERT_EQ(run.status, 0) << filters << ": " << run.errors;
        EXPECT_EQ(run.errors, "") << filters;
        const std::vector<PrinterJob> jobs = ReadPrinterStream(testing_support::ReadFile(out));
        ASSERT_FALSE(jobs.empty()) << filters;
        EXPECT_FALSE(jobs.back().pages.empty()) << filters;
    }
}

TEST(TeskXpsFilter, WithoutTheRasterizationServiceNeedsTheSpoolCopy)
{
    // On a Windows without the service the filter prints through the rasteriser program, which draws from
    // spooltap's copy of the job; without spooltap before it there is none.
    const std::filesystem::path out = FreshFolder("teskxpsfilter-fallback") / "out.prn";
    const testing_support::RunResult run =
        RunTeskprint(RunOptions({"--fallback", "--filters", "teskrender", SAMPLE_JOB, "-o", out.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("teskrender: FillTempFilename() failed."), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(FilterLiveness, AnswersCancelledOnceStopped)
{
    Microsoft::WRL::ComPtr<teskrender::FilterLiveness> liveness;
    liveness.Attach(new teskrender::FilterLiveness());
    EXPECT_EQ(liveness->Continue(), S_OK);
    liveness->Stop();
    EXPECT_EQ(liveness->Continue(), static_cast<HRESULT>(0x8007003F));
}

TEST(TeskXpsFilter, EveryDocumentIsAJobOfItsOwn)
{
    const Printed printed = Print(testing_support::ShapesPackage({2, 1}), JobTicket("Uncollated", 2));
    ASSERT_EQ(printed.status, 0) << printed.errors;
    ASSERT_EQ(printed.jobs.size(), 2u);
    EXPECT_EQ(PageNumbers(printed.jobs[0]), OneTo(2));
    EXPECT_EQ(PageNumbers(printed.jobs[1]), (std::vector<std::uint32_t>{3}));
    // Uncollated copies are the printer's to make.
    EXPECT_EQ(CopiesLine(printed.jobs[0]), "@PJL SET COPIES=2");
}

TEST(TeskXpsFilter, CopiesAreThoseThePrinterTakes)
{
    // A package's own ticket may ask for any count; the printer takes 1 to 999, collated (made here by replaying
    // the pages, which more copies would keep doing for days) or not.
    const Printed printed = Print(testing_support::ShapesPackage({1}), JobTicket("Uncollated", 2147483647));
    ASSERT_EQ(printed.status, 0) << printed.errors;
    ASSERT_EQ(printed.jobs.size(), 1u);
    EXPECT_EQ(CopiesLine(printed.jobs[0]), "@PJL SET COPIES=999");
}

TEST(TeskXpsFilter, CollatedCopiesAreReplayedInTheLastDocument)
{
    const struct
    {
        std::string label;
        std::vector<int> pagesPerDocument;
        std::string jobTicket;
        std::string firstDocumentTicket;
        std::vector<std::size_t> pagesPerJob;
    } cases[] = {
        {"three collated copies", {2}, JobTicket("Collated", 3), DocumentTicket("Collated", 0), {6}},
        {"two documents", {1, 2}, JobTicket("Collated", 2), DocumentTicket("Collated", 0), {0, 6}},
        // Collation that a later ticket turns off stays on: the filter already holds pages back, so the header
        // must not ask for the copies a second time.
        {"collated job, uncollated document", {1}, JobTicket("Collated", 3), DocumentTicket("Uncollated", 0), {3}},
        {"one copy is printed at once", {3}, JobTicket("Collated", 1), DocumentTicket("Collated", 0), {3}},
    };
    for (const auto& job : cases)
    {
        std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage(job.pagesPerDocument);
        Replace(entries, "Documents/1/Metadata/Document_PT.xml", job.firstDocumentTicket);
        const Printed printed = Print(entries, job.jobTicket);
        ASSERT_EQ(printed.status, 0) << job.label << ": " << printed.errors;
        ASSERT_EQ(printed.jobs.size(), job.pagesPerJob.size()) << job.label;
        std::size_t total = 0;
        for (std::size_t j = 0; j < printed.jobs.size(); ++j)
        {
            EXPECT_EQ(printed.jobs[j].pages.size(), job.pagesPerJob[j]) << job.label << " job " << j;
            EXPECT_EQ(CopiesLine(printed.jobs[j]), "@PJL SET COPIES=1") << job.label << " job " << j;
            total += job.pagesPerJob[j];
        }
        // Page numbers count every page sent, replayed copies included; the last job holds the last ones.
        const std::vector<std::uint32_t> all = OneTo(static_cast<std::uint32_t>(total));
        EXPECT_EQ(
            PageNumbers(printed.jobs.back()),
            std::vector<std::uint32_t>(all.end() - static_cast<std::ptrdiff_t>(job.pagesPerJob.back()), all.end()))
            << job.label;
    }
}

TEST(TeskXpsFilter, CopiesSurviveTheDocumentTicketThatAnOutputPaperRewrites)
{
    // fitguard writes the output paper's media into the document's ticket; the copies that the ticket sets
    // beside its media are no part of that feature and must still be printed.
    std::string documentTicket = DocumentTicket("Collated", 3);
    documentTicket.insert(documentTicket.find("</psf:PrintTicket>"),
                          "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>");
    std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2});
    Replace(entries, "Documents/1/Metadata/Document_PT.xml", documentTicket);
    const std::string outputPaper = kTicketStart +
                                    "<psf:Feature name=\"ns0000:JobOutputPaperSize\" "
                                    "xmlns:ns0000=\"http://example.com/tesk/printschema\"><psf:Option "
                                    "name=\"ns0000:ISOA5\"/></psf:Feature></psf:PrintTicket>";
    const Printed printed = Print(entries, outputPaper, "fitguard,teskrender");
    ASSERT_EQ(printed.status, 0) << printed.errors;
    ASSERT_EQ(printed.jobs.size(), 1u);
    EXPECT_EQ(printed.jobs[0].pages.size(), 6u);
}

TEST(TeskXpsFilter, ACustomSizeCloseToAFixedOnePrintsOnThatPaper)
{
    // A4 in inches, as some writers give it, and A4 300 micrometres wide, beside a page of A4 by its keyword. The
    // imageable-area lookup takes such a size as A4 and must be able to write it.
    for (const auto& [width, height] : {std::pair{210058, 296926}, std::pair{210300, 297000}})
    {
        std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2});
        Replace(entries, "Documents/1/Metadata/Page1_PT.xml",
                kTicketStart +
                    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:CustomMediaSize\">"
                    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">" +
                    std::to_string(width) +
                    "</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
                    "xsi:type=\"xsd:integer\">" +
                    std::to_string(height) + "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>" +
                    "</psf:PrintTicket>");
        const Printed printed = Print(entries, JobTicket("Collated", 1));
        ASSERT_EQ(printed.status, 0) << width << " x " << height << ": " << printed.errors;
        ASSERT_EQ(printed.jobs.size(), 1u);
        ASSERT_EQ(printed.jobs[0].pages.size(), 2u);
        // The page keeps the size its ticket gives: within a line or two of A4's.
        const std::vector<std::uint32_t> custom = printed.jobs[0].pages[0].Values(kRasterSize);
        const std::vector<std::uint32_t> a4 = printed.jobs[0].pages[1].Values(kRasterSize);
        ASSERT_EQ(custom.size(), 2u);
        EXPECT_EQ(custom[0], a4[0]);
        EXPECT_NEAR(custom[1], a4[1], 2);
    }
}

TEST(TeskXpsFilter, TheByteBudgetExampleKeepsTheLineAlignmentItDoesNotSet)
{
    // The example sets the budget inside its option, where the driver's default ticket adds the alignment of
    // 8 bytes beside it; a page's lines are as long as with no ticket at all.
    const std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({1});
    const Printed budget = Print(entries, testing_support::ReadFile(std::string(EXAMPLE_TICKETS) + "/byte-budget.xml"));
    const Printed plain = Print(entries, kTicketStart + "</psf:PrintTicket>");
    ASSERT_EQ(budget.status, 0) << budget.errors;
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ASSERT_EQ(budget.jobs.size(), 1u);
    ASSERT_EQ(plain.jobs.size(), 1u);
    EXPECT_EQ(budget.jobs[0].pages.at(0).Values(kComponentLine), plain.jobs[0].pages.at(0).Values(kComponentLine));
}

// A common writer binds "ns0000" to a namespace of its own in its job and document tickets, with a feature that
// shares its local name with one of the driver's. A page ticket that binds "ns0000" to the driver's namespace sets
// a printable range and a resolution: both apply, and the writer's features are none of the driver's.
TEST(TeskXpsFilter, TheDriversFeaturesApplyWhateverPrefixesTheTicketsUse)
{
    const auto declaring = [](const std::string& declaration)
    {
        std::string start = kTicketStart;
        return start.insert(start.find(" version=\"1\">"), " " + declaration);
    };
    const std::string writer = declaring("xmlns:ns0000=\"http://example.org/writer\"") +
                               "<psf:Feature name=\"ns0000:JobBitsPerPixel\"><psf:Option name=\"ns0000:Bits1\"/>"
                               "</psf:Feature><psf:Feature name=\"ns0000:DocumentStamp\"><psf:Option "
                               "name=\"ns0000:On\"/></psf:Feature></psf:PrintTicket>";
    std::string page =
        declaring("xmlns:ns0000=\"http://example.com/tesk/printschema\"") +
        "<psf:Feature name=\"psk:PageResolution\"><psf:Option name=\"ns0000:DPI300\">"
        "<psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">300"
        "</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:ResolutionY\"><psf:Value "
        "xsi:type=\"xsd:integer\">300</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
        "<psf:Feature name=\"ns0000:PagePrintableMediaSize\"><psf:Option name=\"ns0000:PrintableMediaSize\">";
    for (const char* name : {"MinWidth", "MinHeight", "MaxWidth", "MaxHeight"})
    {
        page += std::string("<psf:Property name=\"ns0000:") + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
                (name[1] == 'i' ? "100000" : "150000") + "</psf:Value></psf:Property>";
    }
    page += "</psf:Option></psf:Feature></psf:PrintTicket>";
    std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2});
    Replace(entries, "Metadata/Job_PT.xml", writer);
    Replace(entries, "Documents/1/Metadata/Document_PT.xml", writer);
    Replace(entries, "Documents/1/Metadata/Page1_PT.xml", page);
    const Printed printed = Print(entries, kTicketStart + "</psf:PrintTicket>", "fitguard,teskrender");
    ASSERT_EQ(printed.status, 0) << printed.errors;
    ASSERT_EQ(printed.jobs.size(), 1u);
    ASSERT_EQ(printed.jobs[0].pages.size(), 2u);
    // A4 is out of the range: the page goes onto the range's smallest media, 100 mm square, drawn at 300 dpi.
    EXPECT_EQ(printed.jobs[0].pages[0].Values(kRasterSize)[1], 1181u);
    // The writer's JobBitsPerPixel, read as the driver's, would have asked for 1 bit.
    const std::vector<std::string>& header = printed.jobs[0].headerLines;
    EXPECT_NE(std::find(header.begin(), header.end(), "@PJL SET BITSPERPIXEL=8"), header.end());
}

TEST(TeskXpsFilter, HeldBackPagesArePrintedEvenWhenTheCountDropsToOne)
{
    // The job holds pages back for 2 collated copies; the second document's ticket brings the count to 1. The
    // pages held back must still come out, once.
    std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2, 1});
    Replace(entries, "Documents/1/Metadata/Document_PT.xml", DocumentTicket("Collated", 0));
    entries.push_back({"Documents/2/_rels/FixedDocument.fdoc.rels",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                       "Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/printticket\" "
                       "Target=\"Metadata/Document_PT.xml\"/></Relationships>"});
    entries.push_back({"Documents/2/Metadata/Document_PT.xml", DocumentTicket("Collated", 1)});
    const Printed printed = Print(entries, JobTicket("Collated", 2));
    ASSERT_EQ(printed.status, 0) << printed.errors;
    ASSERT_EQ(printed.jobs.size(), 2u);
    EXPECT_EQ(printed.jobs[0].pages.size(), 0u);
    // The second document's own page went through at once under copies 1, then the held-back two.
    EXPECT_EQ(printed.jobs[1].pages.size(), 3u);
}

TEST(TeskXpsFilter, TheHeaderTakesTheColoursListTheBitsAndTheLargerResolution)
{
    const std::string ns = " xmlns:ns0000=\"http://example.com/tesk/printschema\"";
    const auto colour = [](const std::string& option)
    { return "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:" + option + "\"/></psf:Feature>"; };
    const auto bits = [&](const std::string& option)
    {
        return "<psf:Feature name=\"ns0000:JobBitsPerPixel\"" + ns + "><psf:Option name=\"ns0000:" + option +
               "\"/></psf:Feature>";
    };
    const auto resolution = [&](int x, int y)
    {
        const auto value = [](const char* name, int dpi)
        {
            return std::string("<psf:ScoredProperty name=\"psk:") + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
                   std::to_string(dpi) + "</psf:Value></psf:ScoredProperty>";
        };
        return "<psf:Feature name=\"psk:PageResolution\"><psf:Option name=\"ns0000:DPI300\"" + ns + ">" +
               value("ResolutionX", x) + value("ResolutionY", y) + "</psf:Option></psf:Feature>";
    };
    // The first entries of the driver's Color and Grayscale lists.
    const std::string colourList = "@PJL SET JOBATTR=\"@TCPR=11\"";
    const std::string greyList = "@PJL SET JOBATTR=\"@TCPR=33\"";
    const struct
    {
        const char* what;
        std::string document, job;  // features of the document's ticket and of the job's
        std::vector<std::string> present, absent;
    } kJobs[] = {
        {"colour",
         colour("Color") + resolution(300, 600),
         bits("Bits8"),
         {"@PJL SET RENDERMODE=COLOR", colourList, "@PJL SET BITSPERPIXEL=8", "@PJL SET RESOLUTION=600"},
         {greyList}},
        {"grey",
         colour("Grayscale") + resolution(600, 300),
         bits("Bits1"),
         {"@PJL SET RENDERMODE=GRAYSCALE", greyList, "@PJL SET BITSPERPIXEL=1", "@PJL SET RESOLUTION=600"},
         {colourList}},
    };
    for (const auto& job : kJobs)
    {
        // The header follows the document's ticket, laid over the job's.
        std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({1});
        Replace(entries, "Documents/1/Metadata/Document_PT.xml", kTicketStart + job.document + "</psf:PrintTicket>");
        const Printed printed = Print(entries, kTicketStart + job.job + "</psf:PrintTicket>");
        ASSERT_EQ(printed.status, 0) << job.what << ": " << printed.errors;
        ASSERT_EQ(printed.jobs.size(), 1u);
        const std::vector<std::string>& lines = printed.jobs[0].headerLines;
        for (const std::string& line : job.present)
        {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << job.what << ": " << line;
        }
        for (const std::string& line : job.absent)
        {
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << job.what << ": " << line;
        }
    }
}

TEST(TeskXpsFilter, APageKeepsToTheColourThatItsDocumentsHeaderStates)
{
    // The first document prints in grey; its first page's ticket asks for colour. Under a GRAYSCALE header the
    // page is printed with black alone, on the line codec's road as on the JBIG road, which takes no colour.
    for (const char* compression : {"Type1", "Type3"})
    {
        std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2});
        Replace(entries, "Documents/1/Metadata/Page1_PT.xml", CompressTicket(compression, "psk:Color"));
        const Printed printed = Print(entries, CompressTicket(compression, "psk:Grayscale"));
        ASSERT_EQ(printed.status, 0) << compression << ": " << printed.errors;
        ASSERT_EQ(printed.jobs.size(), 1u);
        for (const teskrender::testing::TeskPage& page : printed.jobs[0].pages)
        {
            // The page's image format: CMYK is the line codec's 0x8B; K is 0x09 coded, 0x01 bi-level.
            EXPECT_NE(page.Value(kImageFormat), 0x8Bu) << compression;
        }
    }
}

TEST(TeskXpsFilter, ASignalEndsALongJobWithinASecond)
{
    // Two hundred pages take many seconds to print; SIGTERM comes while a page is being drawn or coded. The
    // job ends promptly with the signal's status, leaving no output and no temporary file. Sanitized builds
    // run several times slower, so they get more time.
    const bool sanitized = std::getenv("TESK_SANITIZERS_EXPECTED") != nullptr;
    const auto allowed = std::chrono::milliseconds(sanitized ? 5000 : 1000);
    const std::filesystem::path folder = FreshFolder("teskxpsfilter-signal");
    const std::filesystem::path temporary = folder / "tmp";
    std::filesystem::create_directory(temporary);
    testing_support::WriteZip(folder / "job.xps", testing_support::ShapesPackage({200}));
    RunOptions options({"--filters", "teskrender", (folder / "job.xps").string(), "-o", (folder / "out.prn").string()});
    options.environment = {"TMPDIR=" + temporary.string()};
    options.signalAfterMilliseconds = 700;
    const auto started = std::chrono::steady_clock::now();
    const testing_support::RunResult run = RunTeskprint(options);
    const auto afterSignal =
        std::chrono::steady_clock::now() - started - std::chrono::milliseconds(options.signalAfterMilliseconds);
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.errors;
    EXPECT_LT(afterSignal, allowed);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.prn"));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

}  // namespace

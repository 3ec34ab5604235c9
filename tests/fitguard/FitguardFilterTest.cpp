// The filter through teskprint: what it makes of landscape pages, an output paper, a printable range and a job
// that needs nothing, judged on the pages and tickets of the package it writes.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Run.h"
#include "TestPackages.h"

namespace
{

using testing_support::ReadZipEntry;
using testing_support::RunTeskprint;
using testing_support::ZipEntry;

const std::string kPage1 = "Documents/1/Pages/1.fpage";
const std::string kPage2 = "Documents/1/Pages/2.fpage";

// The package a run reads and the one it is told to write. Write creates only the first; the
// second appears when the run succeeds.
struct Job
{
    std::filesystem::path input;
    std::filesystem::path output;
};

// The folder is named after the case, so each case needs a name of its own; two with the same name
// would share in.xps and out.xps.
Job Write(const std::string& name, const std::vector<ZipEntry>& entries)
{
    const std::filesystem::path folder = testing_support::FreshFolder("fitguard-" + name);
    Job job{folder / "in.xps", folder / "out.xps"};
    testing_support::WriteZip(job.input, entries);
    return job;
}

// Runs the one filter over the job and hands back the result unjudged, so a caller must check
// status before it reads the output package. An empty ticket leaves the option out altogether;
// environment holds entries of the form NAME=value.
testing_support::RunResult RunFitguard(const Job& job, const std::string& ticket = {},
                                       const std::vector<std::string>& environment = {})
{
    std::vector<std::string> arguments{"--filters", "fitguard", job.input.string(), "-o", job.output.string()};
    if (!ticket.empty())
    {
        // The option and its value go in as a pair at the very front, ahead of the filter option
        // and the input path.
        arguments.insert(arguments.begin(), {"--ticket", ticket});
    }
    testing_support::RunOptions options(arguments);
    options.environment = environment;
    return RunTeskprint(options);
}

// Returns the value from the first matching tag. [^>]* keeps the search inside that tag, and the
// space before the name keeps Width from matching the tail of a longer attribute name. A missing
// attribute and an empty one both give an empty string.
std::string Attribute(const std::string& markup, const std::string& element, const std::string& name)
{
    const std::regex pattern("<" + element + "[^>]* " + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(markup, match, pattern) ? match[1].str() : std::string();
}

// The ticket part that a part's relationships name, and its markup.
std::string TicketOf(const std::filesystem::path& package, const std::string& relationships)
{
    // The match holds iterators into the searched text, so the relationships are kept in a named
    // string that lives until the result has been copied out.
    const std::string rels = ReadZipEntry(package, relationships);
    std::smatch match;
    // XML attributes may come in any order, so the pattern has one alternative with Target before
    // the printticket type and one with it after. Each has its own capture group, and only the
    // group of the alternative that matched is set.
    if (!std::regex_search(rels, match,
                           std::regex("Target=\"([^\"]*)\"[^>]*printticket|printticket\"[^>]*Target=\"([^\"]*)\"")))
    {
        return {};
    }
    return match[1].matched ? match[1].str() : match[2].str();
}

std::string ExampleTicket(const char* name)
{
    return std::string(EXAMPLE_TICKETS) + "/" + name;
}

TEST(FitguardFilter, PassesAPortraitJobThatNeedsNothingUnchanged)
{
    std::vector<ZipEntry> entries = testing_support::ShapesPackage({2});
    // No page asks for landscape.
    for (ZipEntry& entry : entries)
    {
        if (entry.name.find("Page1_PT.xml") != std::string::npos)
        {
            // This ticket speaks of colour only, so it takes the place of the one that asks for
            // landscape and gives the filter no reason to touch page 1.
            entry.bytes = testing_support::Ticket("psk:PageOutputColor", "psk:Color");
        }
    }
    const Job job = Write("portrait", entries);
    const testing_support::RunResult result = RunFitguard(job);
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const std::string& page : {kPage1, kPage2})
    {
        EXPECT_EQ(ReadZipEntry(job.output, page), ReadZipEntry(job.input, page)) << page;
    }
    // The tests tell a ticket made by the filter from one that came with the job by pagevalidator_
    // in its part name. A page without any ticket gives an empty name and passes here too.
    EXPECT_EQ(TicketOf(job.output, "Documents/1/Pages/_rels/1.fpage.rels").find("pagevalidator_"), std::string::npos);
}

TEST(FitguardFilter, TurnsALandscapePageOntoPortraitMedia)
{
    // Page 1's own ticket says Landscape; the bin feeds short edge first.
    const Job job = Write("landscape", testing_support::ShapesPackage({2}));
    const testing_support::RunResult result = RunFitguard(job);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string turned = ReadZipEntry(job.output, kPage1);
    EXPECT_EQ(Attribute(turned, "FixedPage", "Width"), "300.00") << turned;
    EXPECT_EQ(Attribute(turned, "FixedPage", "Height"), "400.00");
    // The matrix maps (x, y) to (y, 400 - x), a quarter turn counterclockwise. The top left corner
    // (0, 0) lands at (0, 400), the bottom left of the 300 x 400 page, and (400, 300) lands at
    // (300, 0).
    EXPECT_EQ(Attribute(turned, "Canvas", "RenderTransform"), "0.0000,-1.0000,1.0000,0.0000,0.00,400.00");
    EXPECT_NE(turned.find("xmlns=\"http://schemas.microsoft.com/xps/2005/06\""), std::string::npos);
    const std::string ticketName = TicketOf(job.output, "Documents/1/Pages/_rels/1.fpage.rels");
    EXPECT_NE(ticketName.find("pagevalidator_"), std::string::npos) << ticketName;
    // A relationship target may start with a slash, but names of zip entries do not, so a leading
    // one is dropped before the lookup.
    const std::string ticket = ReadZipEntry(job.output, ticketName.substr(ticketName.find('/') == 0 ? 1 : 0));
    EXPECT_NE(ticket.find("Portrait"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("ISOA4"), std::string::npos) << ticket;
    // The second page has no landscape ticket and passes as it came.
    EXPECT_EQ(ReadZipEntry(job.output, kPage2), ReadZipEntry(job.input, kPage2));
}

TEST(FitguardFilter, FollowsABinThatFeedsTheLongEdgeFirst)
{
    // The package is the same as in the landscape test; only this feed direction differs. The
    // outcome is therefore reversed: page 1 stays as it is and page 2 is the one written anew.
    const std::string bin =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " version=\"1\"><psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\">"
        "<psf:Property name=\"psk:FeedDirection\"><psf:Value xsi:type=\"xsd:QName\">psk:LongEdgeFirst</psf:Value>"
        "</psf:Property></psf:Option></psf:Feature></psf:PrintTicket>";
    const Job job = Write("long-edge", testing_support::ShapesPackage({2}));
    const std::filesystem::path ticketFile = job.input.parent_path() / "bin.xml";
    // The ticket lies beside in.xps, so it is written after Write has set up the folder.
    testing_support::WriteFile(ticketFile, bin);
    const testing_support::RunResult result = RunFitguard(job, ticketFile.string());
    ASSERT_EQ(result.status, 0) << result.errors;
    // The landscape page already lies the way the bin feeds it: markup and ticket stay.
    EXPECT_EQ(ReadZipEntry(job.output, kPage1), ReadZipEntry(job.input, kPage1));
    EXPECT_EQ(TicketOf(job.output, "Documents/1/Pages/_rels/1.fpage.rels").find("pagevalidator_"), std::string::npos);
    // The portrait page is fed across: re-emitted unturned, with a ticket whose A4 brings back its own size.
    const std::string portrait = ReadZipEntry(job.output, kPage2);
    // The identity matrix shows that the page went through the filter's own writer without being
    // turned or scaled; an untouched page would be compared byte for byte instead.
    EXPECT_EQ(Attribute(portrait, "Canvas", "RenderTransform"), "1.0000,0.0000,0.0000,1.0000,0.00,0.00") << portrait;
    EXPECT_EQ(Attribute(portrait, "FixedPage", "Width"), "400.00");
    const std::string ticketName = TicketOf(job.output, "Documents/1/Pages/_rels/2.fpage.rels");
    // Drops the leading slash. If the page had no ticket the name would be empty, and substr(1)
    // would throw and so fail the test.
    const std::string ticket = ReadZipEntry(job.output, ticketName.substr(1));
    EXPECT_NE(ticket.find("psk:ISOA4"), std::string::npos) << ticket;
    // Ticket sizes are in micrometres: 210000 is the 210 mm short side of A4, so the width has not
    // been swapped with the height.
    EXPECT_NE(ticket.find(">210000<"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("psk:Portrait"), std::string::npos) << ticket;
}

TEST(FitguardFilter, ScalesEveryPageIntoTheOutputPaper)
{
    const Job job = Write("output-paper", testing_support::ShapesPackage({2}));
    const testing_support::RunResult result = RunFitguard(job, ExampleTicket("output-paper.xml"));
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string page = ReadZipEntry(job.output, kPage2);
    // A4 onto A5: every length shrinks by the smaller ratio of the imageable areas, about 0.7.
    const std::string transform = Attribute(page, "Canvas", "RenderTransform");
    ASSERT_FALSE(transform.empty()) << page;
    // stof stops at the first comma and so reads the matrix's first number, the horizontal scale.
    // It throws on an empty string, which is why the transform is asserted first. The bounds lie
    // around the ratio of the paper sides, 148 / 210 = 0.705 and 210 / 297 = 0.707.
    const float scale = std::stof(transform);
    EXPECT_GT(scale, 0.69F);
    EXPECT_LT(scale, 0.72F);
    // The new paper must show in the document's ticket as well as in the page's own, so both are
    // read.
    const std::string documentTicket = TicketOf(job.output, "Documents/1/_rels/FixedDocument.fdoc.rels");
    EXPECT_NE(ReadZipEntry(job.output, documentTicket.substr(1)).find("ISOA5"), std::string::npos) << documentTicket;
    const std::string pageTicket = TicketOf(job.output, "Documents/1/Pages/_rels/2.fpage.rels");
    EXPECT_NE(ReadZipEntry(job.output, pageTicket.substr(1)).find("ISOA5"), std::string::npos) << pageTicket;
}

// A ticket of the job's media and printable range; a range of nullptr has no sizes at all.
std::string RangeTicket(const char* media, const std::vector<int>& range)
{
    std::string ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xmlns:ns0000=\"http://example.com/tesk/printschema\" version=\"1\">"
        "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:" +
        std::string(media) +
        "\"/></psf:Feature>"
        "<psf:Feature name=\"ns0000:JobPrintableMediaSize\"><psf:Option name=\"ns0000:PrintableMediaSize\">";
    // The values of range are matched to these names by position, so their order is fixed and
    // there can be at most four. An empty range skips the loop and leaves the option without
    // properties.
    const char* names[] = {"MinWidth", "MinHeight", "MaxWidth", "MaxHeight"};
    for (std::size_t i = 0; i < range.size(); ++i)
    {
        ticket += std::string("<psf:Property name=\"ns0000:") + names[i] + "\"><psf:Value xsi:type=\"xsd:integer\">" +
                  std::to_string(range[i]) + "</psf:Value></psf:Property>";
    }
    return ticket + "</psf:Option></psf:Feature></psf:PrintTicket>";
}

TEST(FitguardFilter, SendsAPageOutOfRangeToTheRangesMediaWithCustomScaling)
{
    // In micrometres, A3 is 297000 x 420000 and breaks the 300000 limit by its height alone. A4 at
    // 210000 x 297000 and Letter at 215900 x 279400 both fit, so the locale decides between them.
    // With a limit of 150000 even A4 is too large, and the minimum of 100000 becomes the width.
    const struct
    {
        const char* name;
        // Written without the psk: prefix, which RangeTicket adds; newMedia carries the prefix
        // because it is searched for as it stands.
        const char* media;
        std::vector<int> range;
        const char* newMedia;  // nullptr: the page gets no new ticket
        const char* width;     // the new media's width, as the ticket writes it
        const char* locale;
    } kRanges[] = {
        // A3 is too large; A4 lies in the range, and so does Letter, which a U.S. locale takes instead.
        {"a3", "ISOA3", {100000, 100000, 300000, 300000}, "psk:ISOA4", "210000", "LC_ALL=de_DE.UTF-8"},
        {"us", "ISOA3", {100000, 100000, 300000, 300000}, "psk:NorthAmericaLetter", "215900", "LC_ALL=en_US.UTF-8"},
        // No fixed size lies in the range: the media is its minimum, a custom size that keeps its own size.
        {"custom", "ISOA4", {100000, 100000, 150000, 150000}, "psk:CustomMediaSize", "100000", "LC_ALL=C"},
        // A range without sizes, as tickets without one give, sets no limit.
        {"none", "ISOA3", {}, nullptr, nullptr, "LC_ALL=C"},
    };
    for (const auto& range : kRanges)
    {
        const Job job = Write(std::string("range-") + range.name, testing_support::ShapesPackage({2}));
        const std::filesystem::path ticketFile = job.input.parent_path() / "range.xml";
        testing_support::WriteFile(ticketFile, RangeTicket(range.media, range.range));
        // LC_ALL overrides LANG and the other LC_ variables, so whatever locale the machine has
        // set does not decide which paper is taken.
        const testing_support::RunResult result = RunFitguard(job, ticketFile.string(), {range.locale});
        ASSERT_EQ(result.status, 0) << range.name << ": " << result.errors;
        // Only the ticket changes: the markup stays.
        EXPECT_EQ(ReadZipEntry(job.output, kPage2), ReadZipEntry(job.input, kPage2)) << range.name;
        // Page 2 is the one examined because page 1 has a Landscape ticket of its own, which could
        // change its markup for another reason.
        const std::string ticketName = TicketOf(job.output, "Documents/1/Pages/_rels/2.fpage.rels");
        if (!range.newMedia)
        {
            EXPECT_EQ(ticketName.find("pagevalidator_"), std::string::npos) << range.name << ": " << ticketName;
            // Without new media, newMedia and width are null and must not reach the string
            // building below.
            continue;
        }
        const std::string ticket = ReadZipEntry(job.output, ticketName.substr(1));
        EXPECT_NE(ticket.find(std::string("<psf:Option name=\"") + range.newMedia), std::string::npos)
            << range.name << ": " << ticket;
        // The angle brackets make the number match a whole element value, not part of a longer
        // one.
        EXPECT_NE(ticket.find(std::string(">") + range.width + "<"), std::string::npos) << range.name << ": " << ticket;
        // The closing quote matters: without it psk:CustomMediaSize would match too, and the
        // custom case would pass with no custom scaling in the ticket.
        EXPECT_NE(ticket.find("psk:Custom\""), std::string::npos) << range.name << ": " << ticket;
        EXPECT_NE(ticket.find("PageScalingScaleWidth"), std::string::npos) << range.name << ": " << ticket;
    }
}

TEST(FitguardFilter, NamesTheSizeThatThePrinterCannotTake)
{
    // A negative size reaches the printer's capabilities, which refuse it; the line says which size, not a code.
    const std::string customSize =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " version=\"1\"><psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:CustomMediaSize\">"
        "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
        "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\">"
        "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty></psf:Option></psf:Feature>"
        "<psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">-210000"
        "</psf:Value></psf:ParameterInit><psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeHeight\">"
        "<psf:Value xsi:type=\"xsd:integer\">297000</psf:Value></psf:ParameterInit></psf:PrintTicket>";
    // The first ticket brings the negative width itself. The second asks for plain A4, and the bad
    // number only arises when the filter falls back on the range's minimum, so both ways to the
    // capabilities are covered.
    const struct
    {
        const char* name;
        std::string ticket;
        const char* size;
    } kTickets[] = {
        {"custom", customSize, "MediaSizeWidth \"-210000\""},
        // No fixed size lies in the range, so the page's media becomes the range's negative minimum.
        {"range", RangeTicket("ISOA4", {-5000, 100000, 150000, 150000}), "MediaSizeWidth \"-5000\""},
    };
    for (const auto& [name, ticket, size] : kTickets)
    {
        SCOPED_TRACE(name);
        const Job job = Write(std::string("negative-") + name, testing_support::ShapesPackage({2}));
        const std::filesystem::path ticketFile = job.input.parent_path() / "ticket.xml";
        testing_support::WriteFile(ticketFile, ticket);
        const testing_support::RunResult result = RunFitguard(job, ticketFile.string());
        EXPECT_EQ(result.status, 1);
        // The whole error output is compared, so an extra line or a second report of the same
        // failure would fail the test too.
        EXPECT_EQ(result.errors, std::string("teskprint: fitguard: PTGetPrintCapabilities failed with message: The "
                                             "print ticket's ") +
                                     size + " is not a whole number of micrometres.\n");
        // A failed run must leave no package behind, not even a partial one that could be taken
        // for a result.
        EXPECT_FALSE(std::filesystem::exists(job.output));
    }
}

}  // namespace

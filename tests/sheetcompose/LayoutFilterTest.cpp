// The filter as the pipeline runs it: jobs made here go through `teskprint --filters sheetcompose`, and the
// package it writes is read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PrinterStreamReader.h"
#include "Run.h"
#include "SheetFixture.h"
#include "TestPackages.h"

namespace
{

using testing_support::ZipEntry;

const std::string kXps = "http://schemas.microsoft.com/xps/2005/06";
const std::string kTicketType = kXps + "/printticket";

using Features = std::vector<std::pair<std::string, std::string>>;

std::string TicketOf(const Features& features)
{
    std::string ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
        " xmlns:ns0000=\"http://example.com/tesk/printschema\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        " version=\"1\">";
    for (const auto& [feature, option] : features)
    {
        ticket += "<psf:Feature name=\"";
        ticket += feature;
        ticket += "\"><psf:Option name=\"";
        ticket += option;
        ticket += "\"/></psf:Feature>";
    }
    return ticket + "</psf:PrintTicket>";
}

// A Letter page that names itself with a Path called "P<number>".
std::string NamedPage(int number)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"" + kXps +
           "\" Width=\"816\" Height=\"1056\" xml:lang=\"en\"><Path Name=\"P" + std::to_string(number) +
           "\" Data=\"M 100,100 L 300,100 300,200 Z\" Fill=\"#FF000000\"/></FixedPage>";
}

std::string Relationships(const std::string& type, const std::string& target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"R0\" Type=\"" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

struct Document
{
    int pages;
    Features ticket;
    // Tickets of single pages, by page number within the document.
    std::vector<std::pair<int, Features>> pageTickets = {};
};

// Pages are numbered through the whole job: document 2's first page follows document 1's last.
std::vector<ZipEntry> Job(const std::vector<Document>& documents)
{
    std::vector<ZipEntry> entries{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/vnd.ms-printing.printticket+xml\"/>"
         "</Types>"},
        {"_rels/.rels", Relationships(kXps + "/fixedrepresentation", "/FixedDocumentSequence.fdseq")},
    };
    std::string sequence = "<FixedDocumentSequence xmlns=\"" + kXps + "\">";
    int number = 0;
    for (std::size_t d = 1; d <= documents.size(); ++d)
    {
        const Document& document = documents[d - 1];
        const std::string folder = "Documents/" + std::to_string(d) + "/";
        sequence += "<DocumentReference Source=\"/" + folder + "FixedDocument.fdoc\"/>";
        std::string markup = "<FixedDocument xmlns=\"" + kXps + "\">";
        for (int p = 1; p <= document.pages; ++p)
        {
            const std::string page = "Pages/" + std::to_string(p) + ".fpage";
            markup += "<PageContent Source=\"" + page + "\"/>";
            entries.push_back({folder + page, NamedPage(++number)});
            for (const auto& [ticketPage, features] : document.pageTickets)
            {
                if (ticketPage == p)
                {
                    const std::string ticket = "Metadata/Page" + std::to_string(p) + "_PT.xml";
                    entries.push_back({folder + "Pages/_rels/" + std::to_string(p) + ".fpage.rels",
                                       Relationships(kTicketType, "../" + ticket)});
                    entries.push_back({folder + ticket, TicketOf(features)});
                }
            }
        }
        entries.push_back({folder + "FixedDocument.fdoc", markup + "</FixedDocument>"});
        if (!document.ticket.empty())
        {
            entries.push_back(
                {folder + "_rels/FixedDocument.fdoc.rels", Relationships(kTicketType, "Metadata/Document_PT.xml")});
            entries.push_back({folder + "Metadata/Document_PT.xml", TicketOf(document.ticket)});
        }
    }
    entries.push_back({"FixedDocumentSequence.fdseq", sequence + "</FixedDocumentSequence>"});
    return entries;
}

// What one page of the output shows: the source pages on it ("P3"), or "blank" for a blank page, "turned" when
// it was turned round and "quarter" when it was turned a quarter.
struct OutputPage
{
    std::string part;
    std::vector<int> pages;
    bool blank;
    bool turned;
    bool quarter;
};

// The job ticket holds the features and, as they stand, the features in markup.
std::vector<std::vector<OutputPage>> RunJob(const std::string& name, const std::vector<Document>& documents,
                                            const Features& jobTicket, const std::string& featureMarkup = "")
{
    const std::filesystem::path folder = testing_support::FreshFolder(name);
    testing_support::WriteZip(folder / "in.xps", Job(documents));
    std::string ticket = TicketOf(jobTicket);
    ticket.insert(ticket.rfind("</psf:PrintTicket>"), featureMarkup);
    testing_support::WriteFile(folder / "ticket.xml", ticket);
    const std::filesystem::path output = folder / "out.xps";
    const testing_support::RunResult run =
        testing_support::RunTeskprint({{"--filters", "sheetcompose", "--ticket", (folder / "ticket.xml").string(),
                                        (folder / "in.xps").string(), "-o", output.string()}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    std::vector<std::vector<OutputPage>> result;
    const std::string sequence = testing_support::ReadZipEntry(output, "FixedDocumentSequence.fdseq");
    for (std::string documentName : sheet_testing::QuotedAfter(sequence, "Source=\""))
    {
        documentName.erase(0, documentName.starts_with('/') ? 1 : 0);
        const std::string document = testing_support::ReadZipEntry(output, documentName);
        const std::string documentFolder = documentName.substr(0, documentName.rfind('/') + 1);
        std::vector<OutputPage> pages;
        for (std::string part : sheet_testing::QuotedAfter(document, "Source=\""))
        {
            if (part.starts_with('/'))
            {
                part.erase(0, 1);
            }
            else
            {
                part.insert(0, documentFolder);
            }
            const std::string markup = testing_support::ReadZipEntry(output, part);
            OutputPage page{part,
                            {},
                            part.find("BlankPage_page_") != std::string::npos,
                            markup.find("RenderTransform=\"-1.0000,0.0000,0.0000,-1.0000") != std::string::npos,
                            markup.find("RenderTransform=\"0.0000,1.0000,-1.0000,0.0000") != std::string::npos};
            for (const std::string& number : sheet_testing::QuotedAfter(markup, "Name=\"P"))
            {
                page.pages.push_back(std::stoi(number));
            }
            pages.push_back(page);
        }
        result.push_back(pages);
    }
    return result;
}

// The output as text, one document a line: "1 2t 3q blank" (t for turned round, q for turned a quarter).
std::vector<std::string> Summary(const std::vector<std::vector<OutputPage>>& documents)
{
    std::vector<std::string> lines;
    for (const auto& document : documents)
    {
        std::string line;
        for (const OutputPage& page : document)
        {
            line += line.empty() ? "" : " ";
            if (page.blank)
            {
                line += "blank";
                continue;
            }
            std::string shown;
            for (const int number : page.pages)
            {
                shown += (shown.empty() ? "" : "+") + std::to_string(number);
            }
            line += (shown.empty() ? "?" : shown) + (page.turned ? "t" : "") + (page.quarter ? "q" : "");
        }
        lines.push_back(line);
    }
    return lines;
}

const Features kLongEdge = {{"psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge"}};

TEST(LayoutFilter, DuplexBackSidesAreTurnedAndSheetsCompleted)
{
    // Back sides (odd indexes) of a long-edge job whose media the tray does not list are turned round; a job of
    // an odd number of pages ends with a blank back side.
    EXPECT_EQ(Summary(RunJob("duplex-job", {{3, {}}}, kLongEdge)), (std::vector<std::string>{"1 2t 3 blank"}));
    // One-sided: nothing added or turned.
    EXPECT_EQ(Summary(RunJob("one-sided", {{3, {}}}, {})), (std::vector<std::string>{"1 2 3"}));
    // Duplexed document by document, a document never starts on the back of the one before.
    const Features documentDuplex = {{"psk:DocumentDuplex", "psk:TwoSidedLongEdge"}};
    EXPECT_EQ(Summary(RunJob("document-duplex", {{3, documentDuplex}, {1, documentDuplex}}, {})),
              (std::vector<std::string>{"1 2t 3", "blank 4 blank"}));
    // Duplexed over the whole job, it may.
    EXPECT_EQ(Summary(RunJob("job-duplex", {{3, {}}, {1, {}}}, kLongEdge)), (std::vector<std::string>{"1 2t 3", "4t"}));
}

TEST(LayoutFilter, MediaListedForTheTrayTurnsEveryPageAQuarterAndDecidesTheBackSides)
{
    // The user's A4 is listed for the automatic tray: every page passed on takes a quarter turn. Long-edge back
    // sides of a listed media take no half turn, short-edge ones do (turned round first, then a quarter); for a
    // Pclxl printer no page takes a half turn, but a listed media still takes its quarter.
    const std::string listed =
        "<psf:Feature name=\"ns0000:JobFeedOrientation\"><psf:Option name=\"ns0000:ShortEdgeFirst\">"
        "<psf:Property name=\"ns0000:Auto\"><psf:Value xsi:type=\"xsd:string\">ISOA4</psf:Value></psf:Property>"
        "</psf:Option></psf:Feature>";
    const Features shortEdge = {{"psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"}};
    const auto withPclxl = [](Features features)
    {
        features.push_back({"ns0000:JobOutputPDLType", "ns0000:Pclxl"});
        return features;
    };
    const struct
    {
        const char* name;
        Features ticket;
        bool listed;
        const char* output;
    } kJobs[] = {
        {"listed-one-sided", {}, true, "1q 2q 3q"},
        {"listed-long-edge", kLongEdge, true, "1q 2q 3q blank"},
        {"listed-short-edge", shortEdge, true, "1q 2tq 3q blank"},
        {"unlisted-short-edge", shortEdge, false, "1 2 3 blank"},
        {"pclxl-long-edge", withPclxl(kLongEdge), false, "1 2 3 blank"},
        {"pclxl-listed-short-edge", withPclxl(shortEdge), true, "1q 2q 3q blank"},
    };
    for (const auto& job : kJobs)
    {
        EXPECT_EQ(Summary(RunJob(job.name, {{3, {}}}, job.ticket, job.listed ? listed : "")),
                  (std::vector<std::string>{job.output}))
            << job.name;
    }
}

TEST(LayoutFilter, BookletSidesFollowEveryOtherPart)
{
    Features booklet = kLongEdge;
    booklet.push_back({"ns0000:JobBooklet", "ns0000:ON"});
    // Six pages in two documents make one booklet of 8 entries after the last document.
    EXPECT_EQ(Summary(RunJob("booklet", {{4, {}}, {2, {}}}, booklet)), (std::vector<std::string>{"", "1 2 3+6 5+4"}));
}

TEST(LayoutFilter, CollectedBookletPagesAreImposedWhateverTheLastTicket)
{
    // The second document is one-sided, so the job's last ticket asks for no booklet: the first document's pages
    // are still imposed, after the page passed on as it is.
    Features booklet = kLongEdge;
    booklet.push_back({"ns0000:JobBooklet", "ns0000:ON"});
    const Features oneSided = {{"psk:DocumentDuplex", "psk:OneSided"}};
    EXPECT_EQ(Summary(RunJob("booklet-then-one-sided", {{2, {}}, {1, oneSided}}, booklet)),
              (std::vector<std::string>{"", "3 1 2"}));
}

TEST(LayoutFilter, PostersBelongToTheDocumentsThatAskForThem)
{
    const Features poster = {{"ns0000:JobPoster", "ns0000:ON"}, {"ns0000:JobPosterSize", "ns0000:_2X2"}};
    const Features noPoster = {{"ns0000:JobPoster", "ns0000:OFF"}};
    // The first document is a poster: each page becomes four tiles in its place. The second asks for none, so
    // its page that asks for one is passed on as it is.
    EXPECT_EQ(Summary(RunJob("poster", {{2, poster}, {1, noPoster, {{1, poster}}}}, {})),
              (std::vector<std::string>{"1 1 1 1 2 2 2 2", "3"}));
}

TEST(LayoutFilter, APageWithoutASizeIsRefusedAsAPosterAsInABooklet)
{
    // Read as 0 by 0, the page has nothing to tile or to fold: the job fails and leaves nothing.
    Features booklet = kLongEdge;
    booklet.push_back({"ns0000:JobBooklet", "ns0000:ON"});
    const Features poster = {{"ns0000:JobPoster", "ns0000:ON"}, {"ns0000:JobPosterSize", "ns0000:_2X2"}};
    for (const auto& [name, features] : {std::pair{"sizeless-poster", poster}, std::pair{"sizeless-booklet", booklet}})
    {
        const std::filesystem::path folder = testing_support::FreshFolder(name);
        std::vector<ZipEntry> entries = Job({{1, {}}});
        for (ZipEntry& entry : entries)
        {
            if (entry.name.ends_with(".fpage"))
            {
                const std::string size = " Width=\"816\" Height=\"1056\"";
                entry.bytes.erase(entry.bytes.find(size), size.size());
            }
        }
        testing_support::WriteZip(folder / "in.xps", entries);
        testing_support::WriteFile(folder / "ticket.xml", TicketOf(features));
        const testing_support::RunResult run =
            testing_support::RunTeskprint({{"--filters", "sheetcompose", "--ticket", (folder / "ticket.xml").string(),
                                            (folder / "in.xps").string(), "-o", (folder / "out.xps").string()}});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.errors.find("A page of 0 by 0 cannot be placed on the sheet"), std::string::npos)
            << name << ": " << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.xps")) << name;
    }
}

TEST(LayoutFilter, SheetsOfACustomMediaHaveTheTicketsSize)
{
    // The table holds no size for PSCustomMediaSize: the sheet takes the one the ticket states (Letter here).
    const std::string customMedia =
        "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:PSCustomMediaSize\">"
        "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value>215900</psf:Value></psf:ScoredProperty>"
        "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value>279400</psf:Value></psf:ScoredProperty>"
        "</psf:Option></psf:Feature></psf:PrintTicket>";
    Features booklet = kLongEdge;
    booklet.push_back({"ns0000:JobBooklet", "ns0000:ON"});
    const Features poster = {{"ns0000:JobPoster", "ns0000:ON"}};
    for (const auto& [name, features] : {std::pair{"custom-booklet", booklet}, std::pair{"custom-poster", poster}})
    {
        std::string ticket = TicketOf(features);
        ticket.replace(ticket.rfind("</psf:PrintTicket>"), std::string::npos, customMedia);
        const std::filesystem::path folder = testing_support::FreshFolder(name);
        testing_support::WriteZip(folder / "in.xps", Job({{1, {}}}));
        testing_support::WriteFile(folder / "ticket.xml", ticket);
        const testing_support::RunResult run =
            testing_support::RunTeskprint({{"--filters", "sheetcompose", "--ticket", (folder / "ticket.xml").string(),
                                            (folder / "in.xps").string(), "-o", (folder / "out.xps").string()}});
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string document =
            testing_support::ReadZipEntry(folder / "out.xps", "Documents/1/FixedDocument.fdoc");
        const std::vector<std::string> sheets = sheet_testing::QuotedAfter(document, "Source=\"");
        ASSERT_FALSE(sheets.empty()) << name;
        const std::string markup = testing_support::ReadZipEntry(folder / "out.xps", sheets[0].substr(1));
        EXPECT_NE(markup.find("<FixedPage Width=\"816.00\" Height=\"1056.00\""), std::string::npos) << name;
    }
}

TEST(LayoutFilter, BlankPagesReachThePrinterMarkedBlank)
{
    constexpr std::uint8_t kBlankPageAttribute = 0x9B;
    Features booklet = kLongEdge;
    booklet.push_back({"ns0000:JobBooklet", "ns0000:ON"});
    const struct
    {
        const char* name;
        Features ticket;
        int pages;
        std::vector<std::uint32_t> blank;
    } kJobs[] = {
        // The blank back side that ends an odd duplex job.
        {"duplex", kLongEdge, 3, {0, 0, 0, 1}},
        // The second side of a one-page booklet carries no page.
        {"booklet", booklet, 1, {0, 1}},
    };
    for (const auto& job : kJobs)
    {
        const std::filesystem::path folder = testing_support::FreshFolder(job.name);
        testing_support::WriteZip(folder / "in.xps", Job({{job.pages, {}}}));
        testing_support::WriteFile(folder / "ticket.xml", TicketOf(job.ticket));
        const testing_support::RunResult run = testing_support::RunTeskprint(
            {{"--filters", "sheetcompose,teskrender", "--ticket", (folder / "ticket.xml").string(),
              (folder / "in.xps").string(), "-o", (folder / "out.prn").string()}});
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto printerJobs = teskrender::testing::ReadPrinterStream(testing_support::ReadFile(folder / "out.prn"));
        ASSERT_EQ(printerJobs.size(), 1u);
        std::vector<std::uint32_t> blank;
        for (const auto& page : printerJobs[0].pages)
        {
            blank.push_back(page.Value(kBlankPageAttribute));
        }
        EXPECT_EQ(blank, job.blank) << job.name;
    }
}

}  // namespace

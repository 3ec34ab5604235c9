// The filter as the spooler runs it: numbered jobs through teskprint, and the sheets of the package it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "NumberedJob.h"
#include "Run.h"
#include "TestPackages.h"

namespace
{

namespace fs = std::filesystem;
using testing_support::ReadZipEntry;
using testing_support::RunTeskprint;
using tilecompose_testing::NupFeatures;
using tilecompose_testing::TicketOf;
using tilecompose_testing::WriteNumberedJob;

// Returns the first capture group of each match, not the whole match, so the pattern needs a pair
// of parentheses even when a caller only counts. The results are copies, so the text may be a
// temporary.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator();
         ++match)
    {
        found.push_back((*match)[1].str());
    }
    return found;
}

// The package's markup names parts from the root, as "/Documents/1/Pages/1.fpage", while zip
// entries have no leading slash.
std::string Unrooted(const std::string& name)
{
    return name.starts_with("/") ? name.substr(1) : name;
}

// One page of the output: its part name, its markup, and the numbers of the source pages on it, in the order
// in which the sheet draws them.
struct OutputPage
{
    // As the document's PageContent gives it, with the leading slash.
    std::string name;
    std::string markup;
    std::vector<int> sources;
};

// Each Run writes a job, has teskprint filter it and reads the resulting package back into memory,
// so the tests compare plain strings and numbers.
class NupFilter : public testing::Test
{
protected:
    void SetUp() override { folder = testing_support::FreshFolder("tilecompose"); }

    // Runs the job through tilecompose alone under the ticket's features; the pages of each document.
    std::vector<std::vector<OutputPage>> Run(const std::vector<int>& pagesPerDocument, const std::string& features,
                                             tilecompose_testing::PageSize size = {})
    {
        const fs::path job = folder / "job.xps";
        const fs::path ticket = folder / "ticket.xml";
        // The job carries no ticket of its own; the features reach the filter only through the
        // ticket file on the command line.
        WriteNumberedJob(job, pagesPerDocument, size);
        testing_support::WriteFile(ticket, TicketOf(features));
        const fs::path output = folder / "out.xps";
        const testing_support::RunResult result = RunTeskprint(
            {{"--filters", "tilecompose", "--ticket", ticket.string(), job.string(), "-o", output.string()}});
        EXPECT_EQ(result.status, 0) << result.errors;
        std::vector<std::vector<OutputPage>> documents;
        const std::string sequence = ReadZipEntry(output, "FixedDocumentSequence.fdseq");
        // Documents and pages are followed through the markup, so their order is the reading order
        // and not that of the zip entries.
        for (const std::string& document : AllMatches(sequence, "DocumentReference Source=\"([^\"]+)\""))
        {
            // Added before its pages are looked for, so that a document without pages still has
            // its place in the result.
            documents.emplace_back();
            for (const std::string& page :
                 AllMatches(ReadZipEntry(output, Unrooted(document)), "PageContent Source=\"([^\"]+)\""))
            {
                OutputPage out{page, ReadZipEntry(output, Unrooted(page)), {}};
                // NumberedPage names each page's frame this way, and the name is still found once
                // the page sits on a sheet.
                for (const std::string& number : AllMatches(out.markup, "Name=\"Page_([0-9]+)\""))
                {
                    out.sources.push_back(std::stoi(number));
                }
                documents.back().push_back(out);
            }
        }
        return documents;
    }

    // Leaves just the numbers, nested as document, sheet, page, for comparison with a literal.
    static std::vector<std::vector<std::vector<int>>> Sources(const std::vector<std::vector<OutputPage>>& documents)
    {
        std::vector<std::vector<std::vector<int>>> sources;
        for (const auto& document : documents)
        {
            sources.emplace_back();
            for (const OutputPage& page : document)
            {
                sources.back().push_back(page.sources);
            }
        }
        return sources;
    }

    // Every Run uses the same file names here, so a second one in a test takes the place of the
    // first; what Run returned earlier is in memory and stays valid.
    fs::path folder;
};

TEST_F(NupFilter, GathersEachDocumentsPagesOntoSheetsThatFollowIt)
{
    using Sheets = std::vector<std::vector<std::vector<int>>>;
    // Numbers run on across documents but sheets do not: {3, 3} at two per sheet gives {1, 2}, {3}
    // and then {4, 5}, {6}, with page 4 not filling the free cell beside page 3. In the last job
    // the document without pages still yields one sheet, an empty one.
    const struct
    {
        std::vector<int> documents;
        int pagesPerSheet;
        Sheets sheets;
    } kJobs[] = {
        {{5}, 2, {{{1, 2}, {3, 4}, {5}}}},  {{3, 3}, 2, {{{1, 2}, {3}}, {{4, 5}, {6}}}},
        {{6}, 4, {{{1, 2, 3, 4}, {5, 6}}}}, {{9}, 9, {{{1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
        {{1, 0}, 4, {{{1}}, {{}}}},
    };
    for (const auto& job : kJobs)
    {
        const auto documents = Run(job.documents, NupFeatures(job.pagesPerSheet));
        EXPECT_EQ(Sources(documents), job.sheets) << job.pagesPerSheet << " per sheet";
        for (const auto& document : documents)
        {
            for (const OutputPage& sheet : document)
            {
                EXPECT_TRUE(std::regex_match(sheet.name, std::regex("/tilecompose__[0-9]+\\.xaml"))) << sheet.name;
                // One transformed Canvas for each source page, so the empty sheet must have none.
                EXPECT_EQ(AllMatches(sheet.markup, "(<Canvas RenderTransform)").size(), sheet.sources.size());
                EXPECT_TRUE(sheet.markup.ends_with("</FixedPage>"));
            }
        }
    }
}

TEST_F(NupFilter, TheSingleColumnOrdersFillTheFirstColumnThenTheNext)
{
    // Each page's place on an A4 sheet of 2 by 2 cells, as column and row ("01" is column 0, row 1), from the
    // offsets of its Canvas.
    const auto places = [&](const std::string& order)
    {
        const auto documents = Run({4}, NupFeatures(4, order));
        std::vector<std::string> found;
        const std::string& markup = documents.at(0).at(0).markup;
        // The two groups before the quote are the last numbers of the matrix, its x and y offsets.
        // The lazy [^]*? crosses line breaks but stops at the nearest page name, which pairs each
        // Canvas with its own page.
        const std::regex canvas(
            "<Canvas RenderTransform=\"[^\"]*,([-0-9.]+),([-0-9.]+)\"[^>]*>[^]*?"
            "Name=\"Page_([0-9]+)\"");
        for (auto match = std::sregex_iterator(markup.begin(), markup.end(), canvas); match != std::sregex_iterator();
             ++match)
        {
            // A cell is half the sheet, 396.85 by 561.26. Offsets in the first column or row stay
            // near 0 and those in the second lie around a half, so a quarter, 198.4 across or
            // 280.6 down, tells them apart whatever small margin centres the page.
            const bool right = std::stof((*match)[1].str()) > 793.70f / 4;
            const bool low = std::stof((*match)[2].str()) > 1122.52f / 4;
            found.push_back((*match)[3].str() + ":" + (right ? "1" : "0") + (low ? "1" : "0"));
        }
        return found;
    };
    // Both orders go through the columns from left to right. The first fills each from the top,
    // the second from the bottom, so page 1 lands in row 1.
    EXPECT_EQ(places("RightorBottom"), (std::vector<std::string>{"1:00", "2:01", "3:10", "4:11"}));
    EXPECT_EQ(places("LeftorTop"), (std::vector<std::string>{"1:01", "2:00", "3:11", "4:10"}));
}

// At one per sheet the pages keep their part names and their exact markup. The comparison draws
// each page again at the default size, which is also the size Run gives the job.
TEST_F(NupFilter, OnePagePerSheetPassesThePagesOnUnchanged)
{
    const auto documents = Run({3}, NupFeatures(1));
    ASSERT_EQ(documents.size(), 1u);
    std::vector<std::string> names;
    for (const OutputPage& page : documents[0])
    {
        names.push_back(page.name);
        EXPECT_EQ(page.markup, tilecompose_testing::NumberedPage(page.sources.at(0), {}));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage",
                                               "/Documents/1/Pages/3.fpage"}));
}

TEST_F(NupFilter, TheSheetHasTheMediaSizeAndBordersWhenAsked)
{
    // The source pages are 816 by 1056 and the ticket names no media size, so A4 here shows that
    // the sheet does not take its size from the pages.
    const auto a4 = Run({2}, NupFeatures(2));
    ASSERT_EQ(a4.size(), 1u);
    EXPECT_TRUE(
        a4[0].at(0).markup.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"793.70\" "
                                       "Height=\"1122.52\" xml:lang=\"en-US\" "
                                       "xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"))
        << a4[0].at(0).markup.substr(0, 200);
    // The numbered pages are drawn with fills alone, so a stroke could only be a border.
    EXPECT_EQ(AllMatches(a4[0].at(0).markup, "(StrokeThickness)").size(), 0u);

    // Features are simply joined inside one ticket. Letter is 8.5 by 11 inches, at 96 to the inch
    // 816 by 1056. Three pages on a sheet of four leave one cell free, and the count of 3 below
    // shows that this cell gets no border.
    const auto letter = Run({3}, NupFeatures(4, "TopLeft", true) +
                                     "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option "
                                     "name=\"psk:NorthAmericaLetter\"/></psf:Feature>");
    ASSERT_EQ(letter.size(), 1u);
    const std::string& markup = letter[0].at(0).markup;
    EXPECT_NE(markup.find("<FixedPage Width=\"816.00\" Height=\"1056.00\""), std::string::npos);
    // Each border follows its page's Canvas.
    EXPECT_EQ(AllMatches(markup,
                         "</Canvas>(<Path Data=\"F1 M [^\"]+\" Stroke=\"#ff000000\" StrokeThickness=\"0.5\" "
                         "/>)")
                  .size(),
              3u);
}

}  // namespace

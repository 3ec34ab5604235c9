// teskprint's parts road: packages unpacked for a parts filter, the filter's parts packed again, and the host's
// packing and unpacking where a parts filter meets a byte filter. The filter here passes every part on, so each
// output must draw exactly as its input does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "Run.h"
#include "TestPackages.h"
#include "xps/FontObfuscation.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

// Runs the real teskprint program on small XPS packages and judges it from outside, by exit
// status, error text, the filters' report and the output package. A test builds zip entries,
// alters them, writes them into its own folder and hands the file to Print, which starts the
// program through RunTeskprint with a shared driver folder. Draw then turns input and output into
// page images that must match byte for byte. Output, report and temporary files of a run share one
// folder, which is how leftovers are found. The broken, oversized and long jobs are derived from
// the same shapes package.
const std::string kTestFilters = "TESK_TEST_FILTERS=passthrough:parts:parts:5a8f1c3e-2b7d-4e91-a6c4-7d3e9b1f0aff";
const fs::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kFontName = "Resources/Fonts/0EB5D33C-5E4A-4F5F-9AF1-AA81F12D2E67.odttf";

// A driver folder with the driver's files and the pass-through filter.
fs::path TestDriver()
{
    // FreshFolder empties the folder first, so create_symlink can't meet a link that already
    // exists, which would make it throw. Links stand in for copies, so the driver's files are used
    // as they are now.
    fs::path folder = FreshFolder("driver");
    for (const auto& entry : fs::directory_iterator(DRIVER_FOLDER))
    {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::create_symlink(PASSTHROUGH_FILTER, folder / "passthrough.so");
    return folder;
}

struct Printed
{
    RunResult run;
    // What the filters wrote to the report file, one entry a line, in the order written. Two parts
    // filters in one chain both add to it. It stays empty if the run ended before a filter
    // reported.
    std::vector<std::string> report;
};

Printed Print(const std::string& filters, const fs::path& input, const fs::path& output,
              std::vector<std::string> extra = {}, std::vector<std::string> environment = {})
{
    // Made by the first test that prints and shared by the later ones. The folder bears that first
    // test's name, but it stays until the test process ends, so the later tests can still use it.
    static const fs::path driver = TestDriver();
    const fs::path report = output.string() + ".report";
    // Tests print to the same output path again and again. Without this, a run that fails before
    // any filter reports would hand back the lines of the run before.
    fs::remove(report);
    std::vector<std::string> arguments{"--driver", driver.string(), "--filters", filters};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.insert(arguments.end(), {input.string(), "-o", output.string()});
    RunOptions options(arguments);
    // TMPDIR points at the output's folder, so temporary files that a run leaves behind land where
    // a test can list them. RunTeskprint lets these variables replace those of the same name in
    // the test process.
    options.environment = {kTestFilters, "TESK_PASSTHROUGH_REPORT=" + report.string(),
                           "TMPDIR=" + output.parent_path().string()};
    // The extra variables are appended, not merged, so a caller should only give names that aren't
    // among the three above.
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    Printed printed{RunTeskprint(options), {}};
    std::ifstream lines(report);
    for (std::string line; std::getline(lines, line);)
    {
        printed.report.push_back(line);
    }
    return printed;
}

// The pages as mutool draws them, one image each.
std::vector<std::string> Draw(const fs::path& package)
{
    // Emptied for each drawing, since the loop below counts whatever page files it finds: a third
    // page left from an earlier, longer package would pass for one of this package. The name comes
    // from the file name alone, so packages of the same name in different folders share it, which
    // works because the images are read into memory before returning.
    const fs::path folder = FreshFolder("draw-" + package.filename().string());
    // mutool replaces %d with the page number, giving page1.pnm, page2.pnm and so on. The low
    // resolution keeps the images small. The paths stand in single quotes for the shell, so they
    // must not contain one themselves.
    const std::string command =
        "mutool draw -q -r 50 -o '" + (folder / "page%d.pnm").string() + "' '" + package.string() + "' 2>/dev/null";
    // A failed drawing is recorded but doesn't stop the test: the pages drawn so far are still
    // returned, perhaps none. Two empty results compare equal, so callers also check that the
    // expected pages are not empty.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> pages;
    for (int page = 1; fs::exists(folder / ("page" + std::to_string(page) + ".pnm")); ++page)
    {
        pages.push_back(ReadFile(folder / ("page" + std::to_string(page) + ".pnm")));
    }
    return pages;
}

// A second reader, independent of mutool, has to accept the package too. Only its exit status
// counts; the images it writes beside the package are not looked at.
bool OpensInXpsToPng(const fs::path& package)
{
    const std::string command = "xpstopng '" + package.string() + "' '" + package.string() + "-png' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Takes the font by value and changes that copy in place. The name must be the zip entry name the
// font is stored under, and one that yields a key, since the result is dereferenced without a
// check.
std::string Obfuscate(std::string font, const std::string& name)
{
    const auto key = host::xps::ObfuscationKeyOf("/" + name);
    host::xps::ApplyObfuscation(*key, 0, reinterpret_cast<std::uint8_t*>(font.data()), font.size());
    return font;
}

// A page of text in an obfuscated font, as producers embed fonts, with a resource dictionary beside it.
std::vector<ZipEntry> TextPackage()
{
    // The list gives the page count of each document: {1} is one document of one page, {2, 1} two
    // documents with two pages and one. Entries are then replaced by name, so a name that no
    // longer matches would quietly leave the plain shapes page in place.
    std::vector<ZipEntry> entries = ShapesPackage({1});
    for (ZipEntry& entry : entries)
    {
        if (entry.name == "Documents/1/Pages/1.fpage")
        {
            // The three steps up lead from /Documents/1/Pages/ to the package root. The box takes
            // its outline from the dictionary and the text its glyphs from the font, so losing
            // either part on the road changes the picture. The umlauts put characters beyond ASCII
            // into the page.
            entry.bytes =
                "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"400\" Height=\"300\">"
                "<FixedPage.Resources><ResourceDictionary Source=\"../../../Resources/shapes.dict\"/>"
                "</FixedPage.Resources>"
                "<Path Data=\"{StaticResource box}\" Fill=\"#FF2080E0\"/>"
                "<Glyphs FontUri=\"../../../" +
                kFontName +
                "\" FontRenderingEmSize=\"28\" OriginX=\"30\" OriginY=\"150\" Fill=\"#FF000000\""
                " UnicodeString=\"Zwölf Boxkämpfer\"/></FixedPage>";
        }
        if (entry.name == "Documents/1/Pages/_rels/1.fpage.rels")
        {
            // The font's target is absolute, the other two are relative to the page's folder:
            // ../Metadata/Page1_PT.xml is /Documents/1/Metadata/Page1_PT.xml. Both forms must
            // resolve to the full part names that the filter's report shows.
            entry.bytes =
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"A\" Type=\"http://schemas.microsoft.com/xps/2005/06/printticket\""
                " Target=\"../Metadata/Page1_PT.xml\"/>"
                "<Relationship Id=\"B\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\""
                " Target=\"/" +
                kFontName +
                "\"/><Relationship Id=\"C\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\""
                " Target=\"../../../Resources/shapes.dict\"/></Relationships>";
        }
    }
    entries.push_back({kFontName, Obfuscate(ReadFile(kFont), kFontName)});
    entries.push_back({"Resources/shapes.dict",
                       "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\""
                       " xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
                       "<PathGeometry x:Key=\"box\" Figures=\"M 20,200 L 380,200 380,280 20,280 Z\"/>"
                       "</ResourceDictionary>"});
    return entries;
}

// The same package in the OpenXPS flavour, its page in UTF-16.
std::vector<ZipEntry> OpenXpsPackage()
{
    const std::string xps = "http://schemas.microsoft.com/xps/2005/06";
    const std::string open = "http://schemas.openxps.org/oxps/v1.0";
    std::vector<ZipEntry> entries = ShapesPackage({2});
    for (ZipEntry& entry : entries)
    {
        // Only the common front of each namespace is exchanged, so endings such as /printticket
        // stay. The search goes on from the place just replaced, and it ends because the new text
        // doesn't contain the old one. This has to come before the UTF-16 step, after which the
        // single-byte search would find nothing.
        for (std::size_t at = 0; (at = entry.bytes.find(xps)) != std::string::npos;)
        {
            entry.bytes.replace(at, xps.size(), open);
        }
        // Only the second page is turned into UTF-16, so one job carries pages in two encodings.
        if (entry.name == "Documents/1/Pages/2.fpage")
        {
            // A little-endian byte order mark, then each byte followed by a zero: "<" (3C) becomes
            // 3C 00. This is correct for ASCII only; a UTF-8 sequence of several bytes would turn
            // into several wrong characters.
            std::string utf16 = "\xFF\xFE";
            for (const char c : entry.bytes)
            {
                utf16 += c;
                utf16 += '\0';
            }
            entry.bytes = utf16;
        }
    }
    return entries;
}

class PartsRoad : public ::testing::Test
{
protected:
    // FreshFolder puts the running test's name into the path, so each test starts with an empty
    // folder and finds nothing of another's.
    void SetUp() override { m_folder = FreshFolder("jobs"); }

    fs::path m_folder;
};

TEST_F(PartsRoad, CopiesEachPackageIntoOneThatDrawsTheSame)
{
    ASSERT_TRUE(fs::exists(kFont)) << "the tests draw text in " << kFont;
    const std::vector<ZipEntry> shapes = ShapesPackage({2, 1});
    const struct
    {
        const char* name;
        std::vector<ZipEntry> entries;
        // Differs from the entries where these only say the same thing in another form: the pieces
        // are compared with the whole parts, and the OpenXPS package with the plain one of the
        // same two pages.
        std::vector<ZipEntry> reference;  // what the output must draw like
    } kPackages[] = {
        {"shapes", shapes, shapes},
        {"pieces", Interleaved(shapes, 113), shapes},
        {"text", TextPackage(), TextPackage()},
        {"openxps", OpenXpsPackage(), ShapesPackage({2})},
    };
    for (const auto& package : kPackages)
    {
        const fs::path input = m_folder / (std::string(package.name) + ".xps");
        const fs::path reference = m_folder / (std::string(package.name) + "-reference.xps");
        WriteZip(input, package.entries);
        WriteZip(reference, package.reference);
        const std::vector<std::string> expected = Draw(reference);
        // An empty list would equal an equally empty drawing of the output, and the comparison
        // below would prove nothing.
        ASSERT_FALSE(expected.empty()) << package.name;
        // Each chain once, and a page rewritten in place on both sides of the byte filter.
        const std::pair<const char*, bool> kChains[] = {{"passthrough", false},
                                                        {"passthrough", true},
                                                        {"passthrough,spooltap,passthrough", true},
                                                        {"spooltap,passthrough", false}};
        for (const auto& [chain, rewrite] : kChains)
        {
            const fs::path output = m_folder / (std::string(package.name) + "-out.xps");
            const Printed printed =
                Print(chain, input, output, {},
                      rewrite ? std::vector<std::string>{"TESK_PASSTHROUGH_REWRITE=1"} : std::vector<std::string>{});
            ASSERT_EQ(printed.run.status, 0) << package.name << " " << chain << ": " << printed.run.errors;
            // A successful run must be silent too: a warning on the error stream fails the test.
            EXPECT_EQ(printed.run.errors, "");
            // Compared inside EXPECT_TRUE, so that a mismatch doesn't print whole images as
            // EXPECT_EQ would.
            EXPECT_TRUE(Draw(output) == expected) << package.name << " through " << chain;
            EXPECT_TRUE(OpensInXpsToPng(output)) << package.name;
        }
    }
}

TEST_F(PartsRoad, TheFilterIsHandedEachPartWithItsResources)
{
    WriteZip(m_folder / "text.xps", TextPackage());
    const Printed printed = Print("passthrough", m_folder / "text.xps", m_folder / "out.xps");
    ASSERT_EQ(printed.run.status, 0) << printed.run.errors;
    // One line each for the package, the sequence, the document and its single page. The page's
    // line is checked at both ends only, since the effective ticket in its middle has a test of
    // its own.
    ASSERT_EQ(printed.report.size(), 4u);
    EXPECT_EQ(printed.report[0], "package thumbnail=-");
    EXPECT_TRUE(
        printed.report[3].starts_with("page /Documents/1/Pages/1.fpage ticket=/Documents/1/Metadata/Page1_PT.xml"))
        << printed.report[3];
    EXPECT_TRUE(printed.report[3].ends_with(" font=/" + kFontName + " dictionary=/Resources/shapes.dict"))
        << printed.report[3];
}

// Each level's effective ticket: the user's defaults (A4, portrait, colour), the job's tray, the first document's
// grey and its first page's landscape; a part without a ticket of its own takes its parent's. A ticket given to
// teskprint lies over the job's, under the document's and page's.
TEST_F(PartsRoad, TheFilterSeesTheEffectiveTicketOfEachLevel)
{
    WriteZip(m_folder / "in.xps", ShapesPackage({2, 1}));
    WriteFile(m_folder / "dialog.xml", Ticket("psk:PageOutputColor", "psk:Monochrome"));
    const auto effective = [](const char* colour, const char* orientation)
    {
        return std::string(" effective=JobInputBin:Tray2,PageMediaSize:ISOA4,PageOrientation:") + orientation +
               ",PageOutputColor:" + colour;
    };
    // Only the job's colour varies. With "Monochrome", document 2 and its page have no ticket and
    // report Monochrome, while document 1 and both its pages keep the Grayscale of their document.
    // The sequence then also names another ticket part, Job_PT_overlay.xml, which holds the merged
    // ticket.
    const auto expected = [&](const char* jobColour)
    {
        return std::vector<std::string>{
            "package thumbnail=-",
            "sequence /FixedDocumentSequence.fdseq ticket=" +
                std::string(std::string(jobColour) == "Color" ? "/Metadata/Job_PT.xml"
                                                              : "/Metadata/Job_PT_overlay.xml") +
                effective(jobColour, "Portrait"),
            "document /Documents/1/FixedDocument.fdoc ticket=/Documents/1/Metadata/Document_PT.xml" +
                effective("Grayscale", "Portrait"),
            "page /Documents/1/Pages/1.fpage ticket=/Documents/1/Metadata/Page1_PT.xml" +
                effective("Grayscale", "Landscape"),
            "page /Documents/1/Pages/2.fpage ticket=-" + effective("Grayscale", "Portrait"),
            "document /Documents/2/FixedDocument.fdoc ticket=-" + effective(jobColour, "Portrait"),
            "page /Documents/2/Pages/1.fpage ticket=-" + effective(jobColour, "Portrait"),
        };
    };
    const Printed own = Print("passthrough", m_folder / "in.xps", m_folder / "out.xps");
    ASSERT_EQ(own.run.status, 0) << own.run.errors;
    EXPECT_EQ(own.report, expected("Color"));
    const Printed dialog = Print("passthrough", m_folder / "in.xps", m_folder / "out.xps",
                                 {"--ticket", (m_folder / "dialog.xml").string()});
    ASSERT_EQ(dialog.run.status, 0) << dialog.run.errors;
    EXPECT_EQ(dialog.report, expected("Monochrome"));
}

TEST_F(PartsRoad, ATicketGivenIsLaidOverTheJobsOwn)
{
    WriteZip(m_folder / "in.xps", ShapesPackage({1}));  // its job ticket asks for Tray2
    WriteFile(m_folder / "dialog.xml", Ticket("psk:PageOutputColor", "psk:Monochrome"));
    // The package meets a parts filter first in one chain and a byte filter in the other, and the
    // tickets must be merged in both.
    for (const char* chain : {"passthrough", "spooltap"})
    {
        const Printed printed =
            Print(chain, m_folder / "in.xps", m_folder / "out.xps", {"--ticket", (m_folder / "dialog.xml").string()});
        ASSERT_EQ(printed.run.status, 0) << chain << ": " << printed.run.errors;
        const std::string ticket = ReadZipEntry(m_folder / "out.xps", "Metadata/Job_PT_overlay.xml");
        // Tray2 comes from the job's ticket and Monochrome from the one given. Finding both in one
        // part shows that the tickets were merged and neither replaced the other.
        EXPECT_NE(ticket.find("psk:Tray2"), std::string::npos) << chain << ": " << ticket;
        EXPECT_NE(ticket.find("psk:Monochrome"), std::string::npos) << chain << ": " << ticket;
        // Document and page tickets stay as they were, to apply on top.
        EXPECT_NE(ReadZipEntry(m_folder / "out.xps", "Documents/1/Metadata/Page1_PT.xml").find("psk:Landscape"),
                  std::string::npos);
    }
}

TEST_F(PartsRoad, ATicketPastItsLimitIsRefusedWhileItIsRead)
{
    // A file that never ends: it must be refused once 64 MiB are read, not read until memory runs out.
    WriteZip(m_folder / "in.xps", ShapesPackage({1}));
    const Printed printed = Print("passthrough", m_folder / "in.xps", m_folder / "out.xps", {"--ticket", "/dev/zero"});
    EXPECT_EQ(printed.run.status, 1);
    EXPECT_EQ(printed.run.errors, "teskprint: /dev/zero: the ticket is larger than 64 MiB\n");
    EXPECT_FALSE(fs::exists(m_folder / "out.xps"));
}

// A ticket of the given count of features, each with one option: twice as many elements, and its root.
std::string TicketOfFeatures(int features)
{
    std::string entries;
    for (int i = 0; i < features; ++i)
    {
        const std::string n = std::to_string(i);
        entries +=
            "<psf:Feature name=\"psk:Feature" + n + "\"><psf:Option name=\"psk:Option" + n + "\"/></psf:Feature>";
    }
    // This ticket already has three elements: the root, the feature and its option. The new
    // features go in just before the closing tag of the root, so the result stays well-formed.
    const std::string one = Ticket("psk:JobInputBin", "psk:Tray2");
    const std::size_t end = one.rfind("</psf:PrintTicket>");
    return one.substr(0, end) + entries + one.substr(end);
}

TEST_F(PartsRoad, ATicketOfMoreElementsThanAnyPrinterTakesIsRefused)
{
    // Each reader of a ticket walks all of it for every feature it looks up, on every page: 100,000 features took
    // a minute and gigabytes. A ticket laid over another takes 4,096 elements at the most: the root, Tray2's two,
    // and two for each feature.
    const std::string atLimit = TicketOfFeatures(2046);
    // The count is 3 + 2 × features: 2046 give 4,095 and 2047 give 4,097. It is odd for any number
    // of features, so 4,096 itself can't be met, and these two are the nearest on either side.
    const std::string pastLimit = TicketOfFeatures(2047);
    const std::string refused = "has more than 4096 elements.\n";
    for (const bool inPackage : {false, true})
    {
        // Held by pointer so that the address tells below which of the two tickets this round
        // uses.
        for (const std::string* ticket : {&atLimit, &pastLimit})
        {
            std::vector<ZipEntry> entries = ShapesPackage({1});
            std::vector<std::string> extra;
            if (inPackage)
            {
                for (ZipEntry& entry : entries)
                {
                    if (entry.name == "Metadata/Job_PT.xml")
                    {
                        entry.bytes = *ticket;
                    }
                }
            }
            else
            {
                WriteFile(m_folder / "dialog.xml", *ticket);
                extra = {"--ticket", (m_folder / "dialog.xml").string()};
            }
            WriteZip(m_folder / "in.xps", entries);
            // The round before may have succeeded and left its output, which would make the check
            // for a missing file fail after a refusal.
            fs::remove(m_folder / "out.xps");
            const Printed printed = Print("passthrough", m_folder / "in.xps", m_folder / "out.xps", extra);
            const std::string what = std::string(inPackage ? "the job's own" : "--ticket") +
                                     (ticket == &atLimit ? " at the limit" : " past the limit");
            if (ticket == &atLimit)
            {
                EXPECT_EQ(printed.run.status, 0) << what << ": " << printed.run.errors;
                continue;
            }
            EXPECT_EQ(printed.run.status, 1) << what;
            // Only the end is compared, because the message begins differently for a ticket from
            // the package and one from the command line. The count of line breaks then makes sure
            // that nothing else was printed.
            EXPECT_TRUE(printed.run.errors.ends_with(refused)) << what << ": " << printed.run.errors;
            EXPECT_EQ(std::count(printed.run.errors.begin(), printed.run.errors.end(), '\n'), 1) << what;
            EXPECT_FALSE(fs::exists(m_folder / "out.xps")) << what;
        }
    }
}

// Makes an entry's header claim another inflated size, in its local header and in the central directory alike.
void DeclareSize(const fs::path& package, const std::string& name, std::uint32_t size)
{
    std::string bytes = ReadFile(package);
    const auto patch = [&](std::size_t at)
    {
        // Zip numbers are little-endian: 2000 (7D0 in hexadecimal) is written as D0 07 00 00.
        for (int i = 0; i < 4; ++i)
        {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
        }
    };
    // The name may also occur inside the data of other parts, so a hit counts only if a header's
    // signature stands at the right distance before it: 30 bytes for a local header, 46 for one in
    // the central directory. The inflated size lies 22 and 24 bytes into them. The tests on the
    // position keep the subtraction from wrapping round near the start. An entry whose name merely
    // begins with this one would be changed as well.
    for (std::size_t at = 0; (at = bytes.find(name, at)) != std::string::npos; at += name.size())
    {
        if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0)
        {
            patch(at - 30 + 22);
        }
        else if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0)
        {
            patch(at - 46 + 24);
        }
    }
    WriteFile(package, bytes);
}

TEST_F(PartsRoad, ABrokenJobFailsWithOneLineAndLeavesNothing)
{
    const std::vector<ZipEntry> good = ShapesPackage({2});
    WriteZip(m_folder / "good.xps", good);
    // A zip archive keeps its directory at the end, so the first 700 bytes alone can't be opened
    // as one.
    WriteFile(m_folder / "truncated.xps", ReadFile(m_folder / "good.xps").substr(0, 700));
    std::vector<ZipEntry> missing;
    std::vector<ZipEntry> dtd = good;
    for (const ZipEntry& entry : good)
    {
        // Only the part is left out; the document still refers to its second page.
        if (entry.name != "Documents/1/Pages/2.fpage")
        {
            missing.push_back(entry);
        }
    }
    for (ZipEntry& entry : dtd)
    {
        if (entry.name == "Documents/1/FixedDocument.fdoc")
        {
            entry.bytes = "<!DOCTYPE FixedDocument SYSTEM \"http://example.com/x.dtd\">" + entry.bytes;
        }
    }
    std::vector<ZipEntry> badTicket = good;
    for (ZipEntry& entry : badTicket)
    {
        if (entry.name == "Documents/1/Metadata/Page1_PT.xml")
        {
            entry.bytes = "<psf:PrintTicket version=\"1\"><psf:Feature>";
        }
    }
    WriteZip(m_folder / "bad-ticket.xps", badTicket);
    WriteZip(m_folder / "missing.xps", missing);
    WriteZip(m_folder / "dtd.xps", dtd);
    WriteZip(m_folder / "bomb.xps", good);
    // One byte over 1024 MiB. The page itself stays small, so it is the declared size alone that
    // gets the package refused.
    DeclareSize(m_folder / "bomb.xps", "Documents/1/Pages/1.fpage", (1u << 30) + 1);
    // A bomb that hides behind a small size: 16 MB of blanks that claim to be 2000 bytes.
    std::vector<ZipEntry> hidden = good;
    for (ZipEntry& entry : hidden)
    {
        if (entry.name == "Documents/1/Pages/1.fpage")
        {
            // The tail has to be taken before the next line cuts it off. With the closing tag back
            // behind the blanks the page is still well-formed, so nothing but its size can make it
            // fail. 16 << 20 is 16,777,216 blanks.
            entry.tail = entry.bytes.substr(entry.bytes.find("</FixedPage>"));
            entry.bytes = entry.bytes.substr(0, entry.bytes.find("</FixedPage>"));
            entry.repeated = " ";
            entry.times = 16 << 20;
        }
    }
    WriteZip(m_folder / "hidden-bomb.xps", hidden);
    DeclareSize(m_folder / "hidden-bomb.xps", "Documents/1/Pages/1.fpage", 2000);
    WriteFile(m_folder / "broken-ticket.xml", "<psf:PrintTicket version=\"1\"><unclosed>");

    const struct
    {
        const char* input;
        std::vector<std::string> extra;
        // The name expected after "teskprint: ", for the chain in which the parts filter reads the
        // input directly.
        std::string who;
        const char* cause;
    } kCases[] = {
        {"truncated.xps", {}, (m_folder / "truncated.xps").string(), "not a complete zip archive"},
        {"missing.xps", {}, (m_folder / "missing.xps").string(), "missing part /Documents/1/Pages/2.fpage"},
        {"dtd.xps", {}, (m_folder / "dtd.xps").string(), "a DTD is not allowed"},
        {"bomb.xps", {}, (m_folder / "bomb.xps").string(), "inflates to more than 1024 MiB"},
        {"hidden-bomb.xps", {}, "passthrough", "Documents/1/Pages/1.fpage inflates to more than its declared size"},
        {"bad-ticket.xps",
         {},
         (m_folder / "bad-ticket.xps").string(),
         "/Documents/1/Metadata/Page1_PT.xml: not well-formed XML"},
        {"good.xps",
         {"--ticket", (m_folder / "broken-ticket.xml").string()},
         (m_folder / "broken-ticket.xml").string(),
         "not a print ticket"},
    };
    for (const auto& c : kCases)
    {
        // The same fault has to be reported well both when the input file is unpacked and when the
        // package arrives through a byte filter.
        for (const char* chain : {"passthrough", "spooltap,passthrough"})
        {
            const Printed printed = Print(chain, m_folder / c.input, m_folder / "out.xps", c.extra);
            EXPECT_EQ(printed.run.status, 1) << c.input << " " << chain;
            EXPECT_EQ(std::count(printed.run.errors.begin(), printed.run.errors.end(), '\n'), 1) << printed.run.errors;
            EXPECT_NE(printed.run.errors.find(c.cause), std::string::npos) << printed.run.errors;
            // The input file when the host reads it itself, the filter's output when the package came through one.
            // (A part that lies about its size is found out by the filter that reads it, or where it is packed.)
            const bool namesInput = c.who.find('/') != std::string::npos && c.extra.empty();
            // For truncated.xps the message names the file under "passthrough", but "spooltap's
            // output" under the longer chain. The hidden size is blamed on passthrough and the
            // broken ticket on its own file in both chains: the first has no slash in its name,
            // the second comes with extra arguments.
            const std::string who = namesInput && std::string(chain) != "passthrough" ? "spooltap's output" : c.who;
            EXPECT_TRUE(printed.run.errors.starts_with("teskprint: " + who + ": ")) << printed.run.errors;
            // Nothing removes this file between runs, as no run here may create it.
            EXPECT_FALSE(fs::exists(m_folder / "out.xps"));
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder))
    {
        if (entry.path().filename().string().starts_with("teskprint-") || entry.path().filename().string()[0] == '.')
        {
            left.push_back(entry.path().filename().string());
        }
    }
    // The message is only evaluated when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
}

// Pages are read when a filter reads them and written pages wait on disk, so a long job costs no more memory
// than a short one.
TEST_F(PartsRoad, MemoryDoesNotGrowWithThePagesOfAJob)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer keeps freed memory";
#endif
    const auto makeJob = [&](int pages)
    {
        std::vector<ZipEntry> entries = ShapesPackage({pages});
        for (ZipEntry& entry : entries)
        {
            if (entry.name.ends_with(".fpage"))
            {
                // About 200 kB of markup a page.
                const std::string shape = ShapesPage(static_cast<int>(entry.name.size()));
                // The page is cut into its start, the shapes and the closing tag, so that only the
                // shapes repeat and the markup stays well-formed. The division rounds down: shapes
                // of 1,500 bytes would repeat 133 times, for 199,500 bytes.
                const std::size_t body = shape.find("<Path");
                const std::size_t end = shape.size() - std::string("</FixedPage>").size();
                entry.repeated = shape.substr(body, end - body);
                entry.times = 200000 / entry.repeated.size();
                entry.tail = shape.substr(end);
                entry.bytes = shape.substr(0, body);
            }
        }
        fs::path input = m_folder / ("pages-" + std::to_string(pages) + ".xps");
        WriteZip(input, entries);
        return input;
    };
    // Both packages are made before either job runs, so that both jobs start from the same test process.
    const std::pair<int, fs::path> jobs[] = {{10, makeJob(10)}, {300, makeJob(300)}};  // 300 pages: 60 MB
    long peak[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const Printed printed = Print("passthrough,spooltap,passthrough", jobs[i].second, m_folder / "out.xps");
        EXPECT_EQ(printed.run.status, 0) << printed.run.errors;
        // Each filter reports the package, the sequence, the document and every page: 2 × 13 = 26
        // lines for 10 pages, 606 for 300. This shows that both filters did see the whole job
        // whose memory is measured.
        EXPECT_EQ(printed.report.size(), 2 * (static_cast<std::size_t>(jobs[i].first) + 3));  // two filters report
        // The peak is what wait4 reports for the child. On Linux it includes the moment after the
        // fork, when the child is still a copy of the test process, so a test process that grew
        // between the runs would distort the comparison.
        peak[i] = printed.run.peakKilobytes;
    }
    // The allowance is 16 MiB, while the longer job has about 58 MB more markup, so keeping the
    // pages in memory would go well past it.
    EXPECT_LT(peak[1], peak[0] + 16L * 1024) << "10 pages: " << peak[0] << " kB, 300 pages: " << peak[1] << " kB";
}

// Our own sample job, zipped by another tool (with data descriptors), fonts and all.
TEST_F(PartsRoad, TheSampleJobDrawsTheSameAfterTheRoad)
{
    if (!fs::exists(SAMPLE_JOB))
    {
        GTEST_SKIP() << "the sample job is not built";
    }
    const std::vector<std::string> expected = Draw(SAMPLE_JOB);
    const Printed printed = Print("passthrough,spooltap,passthrough", SAMPLE_JOB, m_folder / "sample.xps", {},
                                  {"TESK_PASSTHROUGH_REWRITE=1"});
    ASSERT_EQ(printed.run.status, 0) << printed.run.errors;
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(Draw(m_folder / "sample.xps") == expected);
}

// With TESK_DOCUMENTS naming a folder of real XPS files, each one goes through and must draw as before.
TEST_F(PartsRoad, RealDocumentsDrawTheSameAfterTheRoad)
{
    const char* documents = std::getenv("TESK_DOCUMENTS");
    if (!documents)
    {
        GTEST_SKIP() << "TESK_DOCUMENTS names no folder";
    }
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(documents))
    {
        // Compared as written, so a file ending in .XPS is passed over. Subfolders are not
        // searched.
        const std::string extension = entry.path().extension().string();
        if (extension != ".xps" && extension != ".oxps")
        {
            continue;
        }
        ++seen;
        const std::vector<std::string> expected = Draw(entry.path());
        for (const char* chain : {"passthrough", "passthrough,spooltap,passthrough"})
        {
            // The output goes to the test's folder, so the documents themselves are not written
            // to. Two documents that differ only in extension share this path, which does no harm
            // because each output is checked before the next run.
            const fs::path output = m_folder / (entry.path().stem().string() + ".xps");
            const Printed printed = Print(chain, entry.path(), output, {}, {"TESK_PASSTHROUGH_REWRITE=1"});
            ASSERT_EQ(printed.run.status, 0) << entry.path() << ": " << printed.run.errors;
            EXPECT_FALSE(expected.empty());
            EXPECT_TRUE(Draw(output) == expected) << entry.path() << " through " << chain;
            EXPECT_TRUE(OpensInXpsToPng(output)) << entry.path();
        }
    }
    // A folder without a single XPS file fails the test, since it would otherwise pass without
    // having checked anything.
    EXPECT_GT(seen, 0);
}

}  // namespace

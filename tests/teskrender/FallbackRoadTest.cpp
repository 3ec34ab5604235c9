// The fallback road as a user meets it: teskprint --fallback, where the raster filter has the driver's rasteriser
// program draw each page of spooltap's copy of the job. Jobs are built here; the printer stream is read back
// strictly, so that every document's end and footer are checked to come once.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PrinterStreamReader.h"
#include "Run.h"
#include "TestPackages.h"

namespace
{

namespace fs = std::filesystem;
using teskrender::testing::PrinterJob;
using teskrender::testing::ReadPrinterStream;
using testing_support::FreshFolder;
using testing_support::RunOptions;
using testing_support::RunTeskprint;

constexpr std::uint8_t kPageNumber = 0x99;
constexpr std::uint8_t kRasterSize = 0x9A;

const fs::path kDriverFolder = fs::path(TESKPRINT).parent_path() / "driver";

const std::string kTicketStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:ns0000=\"http://example.com/tesk/printschema\" version=\"1\">";

// Two collated copies at 300 dpi, a resolution that the rasteriser program does not draw at.
const std::string kTwoCopiesAt300 =
    kTicketStart +
    "<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>"
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
    "</psf:ParameterInit><psf:Feature name=\"psk:PageResolution\"><psf:Option name=\"ns0000:DPI300\">"
    "<psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">300</psf:Value>"
    "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:ResolutionY\"><psf:Value xsi:type=\"xsd:integer\">300"
    "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature></psf:PrintTicket>";

// While it lives, the test's own TMPDIR is out of the way, so that the one given to teskprint is the one it sees.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        if (const char* old = std::getenv("TMPDIR"))
        {
            m_old = old;
        }
        ::unsetenv("TMPDIR");
    }
    ~TemporaryFolder()
    {
        if (m_old)
        {
            ::setenv("TMPDIR", m_old->c_str(), 1);
        }
        else
        {
            ::unsetenv("TMPDIR");
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::optional<std::string> m_old;
};

// The driver folder's files, in a folder of the test's own.
fs::path CopyOfDriver(const fs::path& folder)
{
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(kDriverFolder))
    {
        if (entry.is_regular_file())
        {
            fs::copy_file(entry.path(), folder / entry.path().filename());
        }
    }
    return folder;
}

std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

struct Printed
{
    int status = -1;
    std::string errors;
    std::vector<PrinterJob> jobs;
    std::vector<std::string> leftovers;  // in the temporary folder
    bool outputExists = false;
};

struct Job
{
    std::vector<int> pagesPerDocument;
    std::string ticket;
    std::vector<std::string> options;  // --fallback, --filters, --driver
    fs::path temporaryFolder;          // empty: one of the test's own
};

Printed Print(const Job& job)
{
    const fs::path folder = FreshFolder("fallback");
    testing_support::WriteZip(folder / "job.xps", testing_support::ShapesPackage(job.pagesPerDocument));
    std::vector<std::string> arguments = job.options;
    if (!job.ticket.empty())
    {
        testing_support::WriteFile(folder / "ticket.xml", job.ticket);
        arguments.insert(arguments.end(), {"--ticket", (folder / "ticket.xml").string()});
    }
    arguments.insert(arguments.end(), {(folder / "job.xps").string(), "-o", (folder / "out.prn").string()});
    const fs::path temporary = job.temporaryFolder.empty() ? folder / "tmp" : job.temporaryFolder;
    fs::create_directories(temporary);
    RunOptions run(arguments);
    run.environment.push_back("TMPDIR=" + temporary.string());
    Printed printed;
    {
        const TemporaryFolder scope;
        const testing_support::RunResult result = RunTeskprint(run);
        printed.status = result.status;
        printed.errors = result.errors;
    }
    printed.leftovers = Leftovers(temporary);
    printed.outputExists = fs::exists(folder / "out.prn");
    if (printed.status == 0)
    {
        printed.jobs = ReadPrinterStream(testing_support::ReadFile(folder / "out.prn"));
    }
    return printed;
}

std::string HeaderLine(const PrinterJob& job, const std::string& start)
{
    for (const std::string& line : job.headerLines)
    {
        if (line.rfind(start, 0) == 0)
        {
            return line;
        }
    }
    return "";
}

const std::vector<std::string> kFallback = {"--fallback", "--filters", "spooltap,teskrender"};

TEST(FallbackRoad, ReplaysCollatedCopiesFromTheirOwnPagesAndStatesTheProgramsResolution)
{
    // Two documents: with collation the first one carries no page, the second all three, twice. The stream is
    // read strictly, so each document's end and footer must be on it once: the pipeline's shutdown ends nothing.
    const Printed fallback = Print({{2, 1}, kTwoCopiesAt300, kFallback, {}});
    ASSERT_EQ(fallback.status, 0) << fallback.errors;
    EXPECT_EQ(fallback.errors, "");
    EXPECT_EQ(fallback.leftovers, std::vector<std::string>{});
    ASSERT_EQ(fallback.jobs.size(), 2u);
    EXPECT_TRUE(fallback.jobs[0].pages.empty());
    const std::vector<teskrender::testing::TeskPage>& pages = fallback.jobs[1].pages;
    ASSERT_EQ(pages.size(), 6u);
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        EXPECT_EQ(pages[i].Value(kPageNumber), i + 1);
        // The program drew the 400 x 300 page at 600 dpi: 2500 x 1875 pixels, lines coded 2504 wide.
        EXPECT_EQ(pages[i].Values(kRasterSize), (std::vector<std::uint32_t>{2504, 1875}));
    }
    // A replayed page is drawn from its own place in the spool file, not from the place the count has reached.
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pages[i + 3].data, pages[i].data) << "page " << i + 1;
    }
    EXPECT_NE(pages[0].data, pages[1].data);
    EXPECT_NE(pages[1].data, pages[2].data);
    for (const PrinterJob& job : fallback.jobs)
    {
        EXPECT_EQ(HeaderLine(job, "@PJL SET RESOLUTION="), "@PJL SET RESOLUTION=600");
    }

    // The service road draws at the ticket's resolution and says that one.
    const Printed service = Print({{2, 1}, kTwoCopiesAt300, {"--filters", "spooltap,teskrender"}, {}});
    ASSERT_EQ(service.status, 0) << service.errors;
    ASSERT_EQ(service.jobs.size(), 2u);
    EXPECT_EQ(HeaderLine(service.jobs[1], "@PJL SET RESOLUTION="), "@PJL SET RESOLUTION=300");
}

// The printed job of two pages holds the very pages that the plain fallback road prints of it.
void ExpectThePagesOfAPlainJob(const Printed& printed)
{
    const Printed plain = Print({{2}, "", kFallback, {}});
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ASSERT_EQ(printed.jobs.size(), 1u);
    ASSERT_EQ(plain.jobs.size(), 1u);
    ASSERT_EQ(printed.jobs[0].pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(printed.jobs[0].pages[i].data, plain.jobs[0].pages[i].data) << "page " << i + 1;
    }
}

TEST(FallbackRoad, PrintsFromFoldersWhoseNamesHoldABlankAndALetterBeyondAscii)
{
    const fs::path root = FreshFolder("fallback-names");
    const fs::path driver = CopyOfDriver(root / "my drïver");
    std::vector<std::string> options = kFallback;
    options.insert(options.end(), {"--driver", driver.string()});
    const Printed odd = Print({{2}, "", options, root / "tmp dïr"});
    ASSERT_EQ(odd.status, 0) << odd.errors;
    EXPECT_EQ(odd.leftovers, std::vector<std::string>{});
    ExpectThePagesOfAPlainJob(odd);
}

TEST(FallbackRoad, KeepsTheSpoolCopyThatLogOutputAsksAndPrintsFromIt)
{
    const fs::path root = FreshFolder("fallback-kept");
    const fs::path driver = CopyOfDriver(root / "driver");
    testing_support::WriteFile(driver / "tesk.ini", "[Config]\nNs=ns0000\n[Debug]\nLogOutput=" +
                                                        (root / "kept" / "job%d.xps").string() + "\n");
    std::vector<std::string> options = kFallback;
    options.insert(options.end(), {"--driver", driver.string()});
    const Printed kept = Print({{2}, "", options, root / "tmp"});
    ASSERT_EQ(kept.status, 0) << kept.errors;
    EXPECT_EQ(kept.leftovers, std::vector<std::string>{});
    // The copy is the job as spooled (entry by entry: the archive's times are those of its writing), and the pages
    // drawn from it are those of a job whose copy goes.
    testing_support::WriteZip(root / "job.xps", testing_support::ShapesPackage({2}));
    const auto keptEntries = testing_support::ReadZipEntries(root / "kept" / "job1.xps");
    EXPECT_FALSE(keptEntries.empty());
    EXPECT_TRUE(keptEntries == testing_support::ReadZipEntries(root / "job.xps"));
    ExpectThePagesOfAPlainJob(kept);
}

TEST(FallbackRoad, AProgramThatFailsFailsTheJobWithOneLineAndLeavesNothing)
{
    const fs::path root = FreshFolder("fallback-failures");
    const std::string realProgram = (kDriverFolder / "pagerender.exe").string();
    const struct
    {
        const char* what;
        const char* program;  // the script that stands for the program; null: no program at all
        bool spooltap;
        const char* message;
    } kCases[] = {
        {"no spooltap before the raster filter", "", false, "FillTempFilename() failed."},
        {"no program", nullptr, true, "CreateProcess(XpsToRaster) failed."},
        {"a program that crashes", "kill -SEGV $$", true, "XpsToRaster failed."},
        {"a program that exits -1", "exit 255", true, "XpsToRaster failed."},
        {"a program that writes nothing", "exit 0", true, "The system cannot find the file specified."},
        {"a program that writes a page one byte short", "\"$REAL\" \"$@\" && truncate -s -1 \"$4\"", true,
         "the rasteriser program's page cannot be read: The image is unrecognized."},
        // The second page finds no BMP file, rather than the first page's once more.
        {"a program that writes the first page only", "test \"$3\" = 0 && exec \"$REAL\" \"$@\"; exit 0", true,
         "The system cannot find the file specified."},
    };
    int n = 0;
    for (const auto& row : kCases)
    {
        SCOPED_TRACE(row.what);
        const fs::path driver = CopyOfDriver(root / ("driver" + std::to_string(++n)));
        fs::remove(driver / "pagerender.exe");
        if (row.program && *row.program)
        {
            testing_support::WriteFile(driver / "pagerender.exe",
                                       "#!/bin/sh\nREAL='" + realProgram + "'\n" + row.program + "\n");
            fs::permissions(driver / "pagerender.exe", fs::perms::owner_all);
        }
        else if (row.program)
        {
            fs::copy_file(realProgram, driver / "pagerender.exe");
        }
        const std::vector<std::string> options = {"--fallback", "--filters",
                                                  row.spooltap ? "spooltap,teskrender" : "teskrender", "--driver",
                                                  driver.string()};
        const Printed printed = Print({{2}, "", options, {}});
        EXPECT_EQ(printed.status, 1);
        EXPECT_NE(printed.errors.find(row.message), std::string::npos) << printed.errors;
        EXPECT_EQ(printed.errors.find('\n'), printed.errors.size() - 1) << printed.errors;
        EXPECT_FALSE(printed.outputExists);
        EXPECT_EQ(printed.leftovers, std::vector<std::string>{});
    }
}

// A page as teskview shows it at 75 dpi, read back through mutool as 8-bit RGB samples.
struct Picture
{
    int width = 0;
    int height = 0;
    std::string samples;
};

Picture ViewPage(const fs::path& stream, int page)
{
    const fs::path prefix = stream.parent_path() / stream.stem();
    const std::string png = prefix.string() + "-" + std::to_string(page) + ".png";
    // mutool numbers what it writes into the %d of the name.
    const std::string pnm = prefix.string() + "-" + std::to_string(page) + "-%d.pnm";
    if (!fs::exists(png))
    {
        const std::string view =
            std::string(TESKVIEW) + " '" + stream.string() + "' -o '" + prefix.string() + "' --scale 8 > /dev/null";
        EXPECT_EQ(std::system(view.c_str()), 0);
    }
    const std::string convert = std::string(MUTOOL) + " convert -o '" + pnm + "' '" + png + "'";
    EXPECT_EQ(std::system(convert.c_str()), 0);
    std::istringstream in(testing_support::ReadFile(prefix.string() + "-" + std::to_string(page) + "-1.pnm"));
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.samples.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(picture.samples.size(), std::size_t(picture.width) * picture.height * 3);
    return picture;
}

TEST(FallbackRoad, TheWholeChainDrawsAJobAsTheServiceRoadDoes)
{
    const fs::path folder = FreshFolder("fallback-pictures");
    // Portrait pages of the media's size: the rasteriser program draws a page as it stands, where the service
    // road fits it into the media as the ticket's scaling asks, so other pages print otherwise on the two roads.
    std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({2});
    const std::pair<std::string, std::string> kReplacements[] = {
        {"Width=\"400\" Height=\"300\"", "Width=\"793.7\" Height=\"1122.5\""},
        {"psk:Landscape", "psk:Portrait"},
    };
    for (testing_support::ZipEntry& entry : entries)
    {
        for (const auto& [from, to] : kReplacements)
        {
            if (const std::size_t at = entry.bytes.find(from); at != std::string::npos)
            {
                entry.bytes.replace(at, from.size(), to);
            }
        }
    }
    testing_support::WriteZip(folder / "job.xps", entries);
    const fs::path temporary = folder / "tmp";
    fs::create_directories(temporary);
    for (const std::string road : {"service", "fallback"})
    {
        std::vector<std::string> arguments = {(folder / "job.xps").string(), "-o", (folder / (road + ".prn")).string()};
        if (road == "fallback")
        {
            arguments.insert(arguments.begin(), "--fallback");
        }
        RunOptions run(arguments);
        run.environment.push_back("TMPDIR=" + temporary.string());
        const TemporaryFolder scope;
        const testing_support::RunResult result = RunTeskprint(run);
        ASSERT_EQ(result.status, 0) << road << ": " << result.errors;
    }
    EXPECT_TRUE(fs::is_empty(temporary));
    const std::size_t pages = ReadPrinterStream(testing_support::ReadFile(folder / "service.prn")).at(0).pages.size();
    ASSERT_EQ(ReadPrinterStream(testing_support::ReadFile(folder / "fallback.prn")).at(0).pages.size(), pages);
    for (int page = 1; page <= static_cast<int>(pages); ++page)
    {
        // The roads draw with the same code; they differ in the margin (97 and 94 pixels at 600 dpi) and in the
        // page's size (the media's, and the page's own, a pixel or three apart), so the pictures are compared
        // inside 13 pixels at 75 dpi.
        const Picture service = ViewPage(folder / "service.prn", page);
        const Picture fallback = ViewPage(folder / "fallback.prn", page);
        constexpr int kInside = 13;
        constexpr int kFarApart = 64;
        long long difference = 0;
        long long farApart = 0;
        long long samples = 0;
        for (int y = kInside; y < std::min(service.height, fallback.height) - kInside; ++y)
        {
            for (int x = kInside * 3; x < (std::min(service.width, fallback.width) - kInside) * 3; ++x)
            {
                const int a = static_cast<unsigned char>(service.samples[std::size_t(y) * service.width * 3 + x]);
                const int b = static_cast<unsigned char>(fallback.samples[std::size_t(y) * fallback.width * 3 + x]);
                difference += std::abs(a - b);
                farApart += std::abs(a - b) > kFarApart;
                ++samples;
            }
        }
        ASSERT_GT(samples, 0) << "page " << page;
        EXPECT_LT(static_cast<double>(difference) / static_cast<double>(samples), 2.0) << "page " << page;
        EXPECT_LT(farApart, samples / 10000) << "page " << page;
    }
}

TEST(FallbackRoad, DrawsEachPageIntoAPrivateFolderOfTheJobsOwn)
{
    // The program as the driver ships it, watched: after each page, how the BMP and its folder are made.
    const fs::path root = FreshFolder("fallback-bmp");
    const fs::path driver = CopyOfDriver(root / "driver");
    const fs::path log = root / "seen";
    fs::rename(driver / "pagerender.exe", root / "pagerender");
    testing_support::WriteFile(driver / "pagerender.exe", "#!/bin/sh\n'" + (root / "pagerender").string() +
                                                              "' \"$@\" || exit\n"
                                                              "stat -c '%a %F' \"$4\" >> '" +
                                                              log.string() +
                                                              "'\n"
                                                              "d=$(dirname \"$4\"); stat -c '%a %F' \"$d\" >> '" +
                                                              log.string() +
                                                              "'\n"
                                                              "echo \"$d\" >> '" +
                                                              log.string() + "'\n");
    fs::permissions(driver / "pagerender.exe", fs::perms::owner_all);
    std::vector<std::string> options = kFallback;
    options.insert(options.end(), {"--driver", driver.string()});
    const fs::path temporary = root / "tmp";
    const Printed printed = Print({{2}, "", options, temporary});
    ASSERT_EQ(printed.status, 0) << printed.errors;
    EXPECT_EQ(printed.leftovers, std::vector<std::string>{});

    std::istringstream seen(testing_support::ReadFile(log));
    std::vector<std::string> lines;
    for (std::string line; std::getline(seen, line);)
    {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u);  // two pages
    for (std::size_t page = 0; page < 2; ++page)
    {
        EXPECT_EQ(lines[3 * page], "600 regular file");
        EXPECT_EQ(lines[3 * page + 1], "700 directory");
        // A folder of the job's own in the temporary folder, not the temporary folder itself.
        EXPECT_EQ(fs::path(lines[3 * page + 2]).parent_path(), temporary);
        EXPECT_EQ(lines[3 * page + 2], lines[2]);
    }
}

TEST(FallbackRoad, TheProgramNeverWritesThroughALinkInThePagesPlace)
{
    const fs::path root = FreshFolder("fallback-link");
    testing_support::WriteZip(root / "job.xps", testing_support::ShapesPackage({1}));
    testing_support::WriteFile(root / "victim", "someone else's file");
    fs::create_symlink(root / "victim", root / "page.bmp");
    const std::string command = "'" + (kDriverFolder / "pagerender.exe").string() + "' /save '" +
                                (root / "job.xps").string() + "' 0 '" + (root / "page.bmp").string() +
                                "' 600 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_TRUE(testing_support::ReadFile(root / "victim") == "someone else's file");
    EXPECT_TRUE(fs::is_symlink(root / "page.bmp"));
}

}  // namespace

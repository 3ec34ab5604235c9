/*
 * Checks the spooltap filter mostly from outside: DriverWith builds a driver folder with the
 * library and an optional tesk.ini, Spool runs teskprint on it, and the tests compare status,
 * errors, output and kept copies. The LogOutput setting decides the copy: empty leaves none in the
 * temporary folder, %d becomes a number, and a drive such as c: becomes a folder under TMPDIR,
 * inside one named after the user id. Runs share state only through the folders handed to them,
 * which is how the side-by-side tests make jobs compete for a name. The last test instead loads
 * the library into this process and drives the filter through its COM interfaces.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <thread>

#include <filterpipeline.h>
#include <tesklayer/Host.h>
#include <wrl/client.h>

#include "FakePipeline.h"
#include "Run.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

// A driver folder holding the spool filter and, when given, this INI text.
fs::path DriverWith(const std::optional<std::string>& ini)
{
    fs::path folder = FreshFolder("driver");
    // A link lets many driver folders, each with its own tesk.ini, share the one built library.
    fs::create_symlink(fs::path(DRIVER_FOLDER) / "spooltap.so", folder / "spooltap.so");
    if (ini)
    {
        WriteFile(folder / "tesk.ini", *ini);
    }
    return folder;
}

// Walks subfolders too and lists folders as well as files, so an empty result means that not even
// an empty folder was left behind.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary folder reaches the run as TMPDIR, so spool files and the folders that stand for
// drives land where the test can inspect them. Runs given the same folder share their drives and
// can collide there.
RunResult Spool(const fs::path& driver, const fs::path& input, const fs::path& output, const fs::path& temporary)
{
    RunOptions options({"--filters", "spooltap", "--driver", driver.string(), input.string(), "-o", output.string()});
    options.environment = {"TMPDIR=" + temporary.string()};
    return RunTeskprint(options);
}

TEST(Spooltap, PassesJobsOnUnchangedThroughATemporaryFileItRemoves)
{
    const fs::path driver = DriverWith("[Debug]\nLogOutput=\n");
    const fs::path folder = FreshFolder("jobs");
    const fs::path temporary = FreshFolder("tmp");
    // The edge cases are an empty job and a single byte; 250000 is no multiple of 102400 (2 x
    // 102400 + 45200), so a short last piece is covered too.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{102400}, std::size_t{250000}})
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
        {
            // The i / 251 term keeps the pattern from repeating every 256 bytes, so a dropped,
            // doubled or swapped piece shows. Byte 0 is 0, while byte 102400 is 716800 + 407,
            // which leaves 151 in eight bits.
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        }
        WriteFile(folder / "in", bytes);
        const RunResult result = Spool(driver, folder / "in", folder / "out", temporary);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(ReadFile(folder / "out"), bytes) << size;
        EXPECT_TRUE(Listing(temporary).empty());
    }
}

TEST(Spooltap, KeepsANumberedCopyWhenThePatternAsks)
{
    const fs::path copies = FreshFolder("copies");
    // The test never makes the folder "kept", so the job must create it. With no earlier copy
    // there, %d becomes 1.
    const fs::path driver = DriverWith("[Debug]\nLogOutput=" + (copies / "kept" / "job%d.xps").string() + "\n");
    const fs::path folder = FreshFolder("jobs");
    WriteFile(folder / "in", "the job's bytes");
    const RunResult result = Spool(driver, folder / "in", folder / "out", FreshFolder("tmp"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(ReadFile(copies / "kept" / "job1.xps"), "the job's bytes");
    EXPECT_EQ(ReadFile(folder / "out"), "the job's bytes");
}

// Four jobs at once, each with bytes of its own.
std::vector<std::string> SpoolSideBySide(const fs::path& driver, const fs::path& temporary)
{
    constexpr int kJobs = 4;
    const fs::path folder = FreshFolder("jobs");
    std::vector<std::string> inputs;
    for (int job = 0; job < kJobs; ++job)
    {
        // Four MiB of the job's own letter, so bytes from another job stand out wherever they
        // land.
        std::string bytes(4 << 20, static_cast<char>('a' + job));
        // The replacement is exactly eight characters ("job ", one digit, three spaces), so the
        // size stays 4 MiB. It also makes the inputs ascend in sort order, which the comparison of
        // sorted copies relies on.
        bytes.replace(0, 8, "job " + std::to_string(job) + "   ");
        WriteFile(folder / ("in" + std::to_string(job)), bytes);
        inputs.push_back(std::move(bytes));
    }
    // Sized before the threads start: each thread writes only its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<RunResult> results(kJobs);
    {
        std::vector<std::thread> runs;
        for (int job = 0; job < kJobs; ++job)
        {
            // The job number is captured by value because the loop goes on changing it; what is
            // captured by reference outlives the threads, which are joined below.
            runs.emplace_back(
                [&, job]
                {
                    const std::string name = std::to_string(job);
                    results[job] = Spool(driver, folder / ("in" + name), folder / ("out" + name), temporary);
                });
        }
        for (std::thread& run : runs)
        {
            run.join();
        }
    }
    for (int job = 0; job < kJobs; ++job)
    {
        EXPECT_EQ(results[job].status, 0) << results[job].errors;
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes.
        EXPECT_TRUE(ReadFile(folder / ("out" + std::to_string(job))) == inputs[job]) << "job " << job;
    }
    return inputs;
}

TEST(Spooltap, JobsSideBySideKeepTheirOwnBytesAndCopies)
{
    const fs::path temporary = FreshFolder("tmp");
    // Where c:\temp lies for a run whose TMPDIR is this folder.
    const fs::path copies = temporary / ("tesk-drives-" + std::to_string(::getuid())) / "c" / "temp";
    // A copy an earlier job kept: the next job takes the next number, as the counter of one long-lived process
    // would have given it.
    fs::create_directories(copies);
    // Two levels up from "temp" is the folder that holds the drives. create_directories leaves its
    // mode to the umask, so it is narrowed here to the owner alone.
    fs::permissions(copies.parent_path().parent_path(), fs::perms::owner_all);
    WriteFile(copies / "log1.xps", "an earlier job");

    const std::vector<std::string> inputs =
        SpoolSideBySide(DriverWith("[Debug]\nLogOutput=c:\\temp\\log%d.xps\n"), temporary);
    std::vector<std::string> kept;
    for (std::size_t job = 0; job < inputs.size(); ++job)
    {
        // Number 1 is taken, so the four jobs must fill log2.xps to log5.xps without a gap.
        kept.push_back(ReadFile(copies / ("log" + std::to_string(job + 2) + ".xps")));
    }
    EXPECT_EQ(ReadFile(copies / "log1.xps"), "an earlier job");
    // Which job gets which number depends on timing, so the copies are sorted; the inputs are in
    // order already.
    std::sort(kept.begin(), kept.end());
    EXPECT_TRUE(kept == inputs) << "every job keeps its own copy";
}

TEST(Spooltap, JobsSideBySideOfOneCopyNameLeaveOneWholeCopy)
{
    const fs::path temporary = FreshFolder("tmp");
    const fs::path copies = temporary / ("tesk-drives-" + std::to_string(::getuid())) / "c" / "temp";
    const std::vector<std::string> inputs =
        SpoolSideBySide(DriverWith("[Debug]\nLogOutput=c:\\temp\\job.xps\n"), temporary);
    // One job's copy, whole: the last to end.
    const std::string copy = ReadFile(copies / "job.xps");
    // A copy cut short, or mixed from two jobs, would equal none of the inputs.
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), copy), inputs.end());
    // Exactly one name: no partial or temporary copy may stay beside it.
    EXPECT_EQ(FileNames({copies}), std::vector<std::string>{"job.xps"});
}

TEST(Spooltap, RefusesAtOnceAPatternThatExpandsPastAPath)
{
    // The first two ask for a huge expansion. The third is only slightly too long: 8 characters of
    // folder, 235 of name, 20 digits and 4 of extension make 267, over the limit of 259, though
    // with a plain %d and a one-digit number it would be 248 and fit.
    for (const std::string& pattern :
         std::vector<std::string>{"c:\\temp\\log%999999999d.xps", "c:\\temp\\log%|999999999t|.xps",
                                  "c:\\temp\\" + std::string(235, 'x') + "%020d.xps"})
    {
        const fs::path driver = DriverWith("[Debug]\nLogOutput=" + pattern + "\n");
        const fs::path folder = FreshFolder("jobs");
        const fs::path temporary = FreshFolder("tmp");
        WriteFile(folder / "in", "job");
        const RunResult result = Spool(driver, folder / "in", folder / "out", temporary);
        EXPECT_EQ(result.status, 1) << pattern;
        EXPECT_EQ(result.errors, "teskprint: spooltap: LogOutput pattern expands past the 259 characters of a path.\n")
            << pattern;
        // Expanding 999999999 characters would take close to a gigabyte, so a peak below 200 MiB
        // shows that the refusal comes before the expansion.
        EXPECT_LT(result.peakKilobytes, 200 * 1024) << pattern;
        EXPECT_FALSE(fs::exists(folder / "out"));
        // Folders made on the way may stay, but no spool file or copy.
        for (const auto& entry : fs::recursive_directory_iterator(temporary))
        {
            EXPECT_TRUE(entry.is_directory()) << entry.path();
        }
    }
}

TEST(Spooltap, WithoutAnIniKeepsCopiesOnTheDefaultDrive)
{
    const fs::path driver = DriverWith(std::nullopt);
    const fs::path folder = FreshFolder("jobs");
    const fs::path temporary = FreshFolder("tmp");
    WriteFile(folder / "in", "job");
    const RunResult result = Spool(driver, folder / "in", folder / "out", temporary);
    EXPECT_EQ(result.status, 0) << result.errors;
    // Without a tesk.ini the copy goes where c:\temp\log%d.xps would put it, and the first number
    // is 1.
    const fs::path copy = temporary / ("tesk-drives-" + std::to_string(::getuid())) / "c" / "temp" / "log1.xps";
    EXPECT_EQ(ReadFile(copy), "job");
    // The drive's folder is private to its owner.
    EXPECT_EQ(fs::status(copy.parent_path().parent_path().parent_path()).permissions() & fs::perms::others_all,
              fs::perms::none);
}

TEST(Spooltap, KeepsCopiesOnTheirDriveWhateverThePatternClimbs)
{
    const fs::path temporary = FreshFolder("tmp");
    const fs::path drives = temporary / ("tesk-drives-" + std::to_string(::getuid()));
    // The folder each pattern's copy would land in were ".." or a rooted path to leave the drive.
    const fs::path outside = FreshFolder("outside");
    std::string rooted = outside.string();
    std::replace(rooted.begin(), rooted.end(), '/', '\\');
    // A ".." at the root of a drive stays at the root, so the climbs are cut off there. In the
    // second pattern the first ".." undoes "kept" and the other two have no effect, which leaves
    // d/b1.xps; the drive letter becomes lower case.
    const struct
    {
        std::string pattern;
        fs::path copy;  // relative to the drives' folder
    } kPatterns[] = {
        // From the drive's folder, up to the drives, up to TMPDIR, then over to the outside folder.
        {"c:\\..\\..\\..\\" + outside.filename().string() + "\\a%d.xps", fs::path("c") / outside.filename() / "a1.xps"},
        {"D:\\kept\\..\\..\\..\\b%d.xps", fs::path("d") / "b1.xps"},
        // A rooted path without a drive is on the current drive, C:.
        {rooted + "\\c%d.xps", fs::path("c") / outside.relative_path() / "c1.xps"},
    };
    const fs::path folder = FreshFolder("jobs");
    WriteFile(folder / "in", "job");
    for (const auto& [pattern, copy] : kPatterns)
    {
        SCOPED_TRACE(pattern);
        const RunResult result =
            Spool(DriverWith("[Debug]\nLogOutput=" + pattern + "\n"), folder / "in", folder / "out", temporary);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(ReadFile(drives / copy), "job");
    }
    // Nothing reached the real folder that the patterns aim at, and below, TMPDIR holds the
    // drives' folder and no leftover spool file.
    EXPECT_TRUE(Listing(outside).empty());
    EXPECT_EQ(FileNames({temporary}), std::vector<std::string>{drives.filename().string()});
}

TEST(Spooltap, RefusesAPatternWithSeveralPlaceholders)
{
    // Two placeholders, but only one number to fill them: the job must fail before it makes an
    // output.
    const fs::path driver = DriverWith("[Debug]\nLogOutput=" + FreshFolder("copies").string() + "/%d-%d.xps\n");
    const fs::path folder = FreshFolder("jobs");
    WriteFile(folder / "in", "job");
    const RunResult result = Spool(driver, folder / "in", folder / "out", FreshFolder("tmp"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "teskprint: spooltap: LogOutput pattern expects more than one argument.\n");
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(Spooltap, FailsWhenTheCopyCannotBeMade)
{
    const fs::path blocked = FreshFolder("blocked");
    WriteFile(blocked / "file", "");
    // The copy's folder would have to be made inside a plain file.
    const fs::path driver = DriverWith("[Debug]\nLogOutput=" + (blocked / "file" / "job%d.xps").string() + "\n");
    const fs::path folder = FreshFolder("jobs");
    WriteFile(folder / "in", "job");
    const RunResult result = Spool(driver, folder / "in", folder / "out", FreshFolder("tmp"));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errors.starts_with("teskprint: spooltap: ")) << result.errors;
    EXPECT_NE(result.errors.find("file"), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(Spooltap, CopiesAGigabyteInConstantMemory)
{
    const fs::path folder = FreshFolder("large");
    {
        // The inner scope closes the stream, so the last buffered bytes are on disk before
        // teskprint opens the file.
        std::ofstream file(folder / "in", std::ios::binary);
        std::string block(1 << 20, '\0');
        for (int i = 0; i < 1024; ++i)
        {
            // Round i sets byte i and keeps the earlier ones, so block 5 holds 1 to 5 in bytes 1
            // to 5 and zeros elsewhere. Blocks thus change along the file, and 1024 of 1 MiB make
            // the 1 << 30 bytes expected below.
            block[static_cast<std::size_t>(i)] = static_cast<char>(i);
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const fs::path driver = DriverWith("[Debug]\nLogOutput=\n");
    WriteFile(folder / "small", "job");
    // The three-byte job measures what a run costs by itself, to be subtracted from the peak of
    // the large one.
    const RunResult small = Spool(driver, folder / "small", folder / "small-out", FreshFolder("tmp-small"));
    const RunResult result = Spool(driver, folder / "in", folder / "out", FreshFolder("tmp"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(fs::file_size(folder / "out"), std::uintmax_t{1} << 30);
    // cmp reads the files piecewise, which spares this process from holding two gigabytes; it
    // exits with 0 only when they are equal.
    EXPECT_EQ(std::system(("cmp -s '" + (folder / "in").string() + "' '" + (folder / "out").string() + "'").c_str()),
              0);
    // A gigabyte costs no more than three bytes, give or take the copy buffers (the bound holds under the
    // sanitizers too, which raise both).
    EXPECT_LT(result.peakKilobytes - small.peakKilobytes, 16 * 1024);
    // Frees the disk space now instead of when the process ends.
    fs::remove_all(folder);
}

TEST(Spooltap, LetsItsLibraryUnloadAfterTheJob)
{
    HMODULE module = LoadLibraryW(tesklayer::WidePath(std::string(DRIVER_FOLDER) + "/spooltap.so").c_str());
    ASSERT_NE(module, nullptr);
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    using CanUnloadNow = HRESULT (*)();
    const auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
    const auto canUnloadNow = reinterpret_cast<CanUnloadNow>(GetProcAddress(module, "DllCanUnloadNow"));
    ASSERT_TRUE(getClassObject && canUnloadNow);
    constexpr CLSID kSpooltap = {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x01}};
    {
        // This scope ends the life of every COM pointer before the final DllCanUnloadNow check,
        // which must find no object left.
        Microsoft::WRL::ComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(kSpooltap, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
        Microsoft::WRL::ComPtr<IPrintPipelineFilter> filter;
        ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), reinterpret_cast<void**>(&filter)),
                  S_OK);
        // With the factory released, the filter alone accounts for the S_FALSE expected below.
        factory.Reset();

        tesklayer::PrinterRecord record;
        record.dataFile = tesklayer::WidePath(DriverWith("[Debug]\nLogOutput=\n").string()) + L"/tesk.ini";
        record.dependentFiles = {record.dataFile};
        HANDLE printer = tesklayer::OpenPrinter(record);
        FakePropertyBag bag;
        VARIANT handle{};
        VariantInit(&handle);
        // The property carries the printer handle itself as a raw pointer, not a copy of what it
        // points to.
        handle.vt = VT_BYREF;
        handle.byref = printer;
        bag.AddProperty(L"PrinterHandle", &handle);
        MemoryReadStream reader("spooled");
        MemoryWriteStream writer;
        FakeCommunicator communicator;
        communicator.reader = &reader;
        communicator.writer = &writer;
        FakeManagerControl control;
        ASSERT_EQ(filter->InitializeFilter(&communicator, &bag, &control), S_OK);
        EXPECT_EQ(canUnloadNow(), S_FALSE);
        EXPECT_EQ(filter->StartOperation(), S_OK);
        EXPECT_EQ(filter->ShutdownOperation(), S_OK);
        EXPECT_EQ(writer.bytes, "spooled");
        EXPECT_TRUE(writer.closed);
        // The spool file was published, and is gone after the shutdown.
        ASSERT_EQ(bag.values.count(L"ZQ_TemporaryXpsFilename"), 1u);
        EXPECT_FALSE(fs::exists(tesklayer::NativePath(bag.values[L"ZQ_TemporaryXpsFilename"].bstrVal)));
        // Released by hand: the filter was declared before the bag, the streams and the control,
        // so at the end of the scope it would outlive them. The printer is closed only once the
        // filter is gone.
        filter.Reset();
        tesklayer::ClosePrinter(printer);
    }
    EXPECT_EQ(canUnloadNow(), S_OK);
    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace

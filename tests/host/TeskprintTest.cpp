#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <random>
#include <thread>

#include "Run.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

std::string RandomBytes(std::size_t size)
{
    std::mt19937 numbers(7);
    std::string bytes(size, '\0');
    for (char& b : bytes)
    {
        b = static_cast<char>(numbers());
    }
    return bytes;
}

// One line, naming who failed, and nothing else.
void ExpectOneLine(const RunResult& result, const std::string& names)
{
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_TRUE(result.errors.starts_with("teskprint: ")) << result.errors;
    EXPECT_NE(result.errors.find(names), std::string::npos) << result.errors;
}

TEST(Teskprint, MissingInputNamesTheFile)
{
    const fs::path folder = FreshFolder("out");
    const RunResult result = RunTeskprint(
        RunOptions({"--filters", "spooltap", (folder / "absent.xps").string(), "-o", (folder / "out").string()}));
    EXPECT_EQ(result.status, 1);
    ExpectOneLine(result, "absent.xps");
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(Teskprint, UnknownFilterIsBadUsage)
{
    const fs::path folder = FreshFolder("out");
    WriteFile(folder / "in", "x");
    const RunResult result = RunTeskprint(
        RunOptions({"--filters", "spooltap,nosuch", (folder / "in").string(), "-o", (folder / "out").string()}));
    EXPECT_EQ(result.status, 2);
    ExpectOneLine(result, "nosuch");
    EXPECT_EQ(RunTeskprint(RunOptions({"--bogus"})).status, 2);
    EXPECT_EQ(RunTeskprint(RunOptions({(folder / "in").string()})).status, 2);
}

TEST(Teskprint, UnwritableOutputNamesTheFile)
{
    const fs::path folder = FreshFolder("out");
    WriteFile(folder / "in", "x");
    const RunResult result = RunTeskprint(
        {{"--filters", "spooltap", (folder / "in").string(), "-o", (folder / "no" / "such" / "out").string()}});
    EXPECT_EQ(result.status, 1);
    ExpectOneLine(result, (folder / "no" / "such" / "out").string());
}

TEST(Teskprint, ACancelledJobLeavesNothingBehind)
{
    // The signal comes at once, while spooltap makes its copy, and once it waits for input that never ends.
    for (const int afterMilliseconds : {1, 20, 300})
    {
        SCOPED_TRACE(afterMilliseconds);
        const fs::path folder = FreshFolder("out");
        WriteFile(folder / "out", "earlier job");
        // A pipe whose writer never finishes: the job can only end by the signal.
        const fs::path fifo = folder / "endless";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int holder = ::open(fifo.c_str(), O_RDWR);
        ASSERT_GE(holder, 0);
        const auto started = std::chrono::steady_clock::now();
        RunOptions options({"--filters", "spooltap", "-", "-o", (folder / "out").string()});
        options.standardInput = fifo.string();
        options.environment = {"TMPDIR=" + folder.string()};
        options.signalAfterMilliseconds = afterMilliseconds;
        const RunResult result = RunTeskprint(options);
        ::close(holder);
        EXPECT_EQ(result.status, 128 + SIGTERM);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(ReadFile(folder / "out"), "earlier job");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"endless", "out"}));
    }
}

// What is in the folder, and whether each entry is a link, a FIFO, a device, a folder or a file.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const fs::file_status status = entry.symlink_status();
        const char* kind = fs::is_symlink(status)          ? "link"
                           : fs::is_fifo(status)           ? "fifo"
                           : fs::is_character_file(status) ? "device"
                           : fs::is_directory(status)      ? "folder"
                                                           : "file";
        entries.push_back(entry.path().filename().string() + " " + kind);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a FIFO's writers send, until the last closes; given up after ten seconds without any writer, so that a job
// that never opens the FIFO fails the test instead of hanging it.
std::string ReadFifo(const fs::path& fifo)
{
    const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string bytes;
    char buffer[65536];
    for (int idle = 0; descriptor >= 0 && idle < 200;)
    {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
        {
            ++idle;  // no writer yet
            continue;
        }
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0)
        {
            break;  // the writer has closed
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    if (descriptor >= 0)
    {
        ::close(descriptor);
    }
    return bytes;
}

TEST(Teskprint, WritesAFifoOrADeviceStraightAndALinksTarget)
{
    const fs::path folder = FreshFolder("out");
    const std::string bytes = RandomBytes(300000);
    WriteFile(folder / "in", bytes);
    const auto spool = [&](const fs::path& output) {
        return RunTeskprint({{"--filters", "spooltap", (folder / "in").string(), "-o", output.string()}});
    };

    // A FIFO: its reader gets the job.
    const fs::path targets = FreshFolder("targets");
    ASSERT_EQ(::mkfifo((targets / "fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&, fifo = targets / "fifo"] { received = ReadFifo(fifo); });
    const RunResult throughFifo = spool(targets / "fifo");
    reader.join();
    EXPECT_EQ(throughFifo.status, 0) << throughFifo.errors;
    EXPECT_TRUE(received == bytes);

    // A device, such as a printer's: a null device of our own where we may make one, else the system's.
    fs::path device = targets / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0)
    {
        device = "/dev/null";
    }
    const RunResult intoDevice = spool(device);
    EXPECT_EQ(intoDevice.status, 0) << intoDevice.errors;
    EXPECT_TRUE(fs::is_character_file(device));

    // A chain of links, each relative to its own folder: the last target takes the job, the links stay.
    const fs::path elsewhere = FreshFolder("elsewhere");
    WriteFile(elsewhere / "target", "earlier job");
    fs::create_directory(targets / "hop");
    fs::create_symlink(fs::relative(elsewhere / "target", targets / "hop"), targets / "hop" / "inner");
    fs::create_symlink("hop/inner", targets / "link");
    const RunResult throughLink = spool(targets / "link");
    EXPECT_EQ(throughLink.status, 0) << throughLink.errors;
    EXPECT_TRUE(ReadFile(elsewhere / "target") == bytes);
    // A job that fails leaves the target as it was.
    WriteFile(elsewhere / "target", "earlier job");
    const RunResult failed =
        RunTeskprint({{(folder / "in").string(), "-o", (targets / "link").string()}});  // not a package
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ReadFile(elsewhere / "target"), "earlier job");

    EXPECT_EQ(fs::read_symlink(targets / "link"), "hop/inner");
    std::vector<std::string> expected = {"fifo fifo", "hop folder", "link link"};
    if (device.parent_path() == targets)
    {
        expected.push_back("null device");
    }
    EXPECT_EQ(Entries(targets), expected);
    EXPECT_EQ(Entries(targets / "hop"), std::vector<std::string>{"inner link"});
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"target file"});
}

TEST(Teskprint, FilterLibrariesExportOnlyTheirTwoEntryPoints)
{
    const std::string command = "nm -D --defined-only " + std::string(DRIVER_FOLDER) + "/spooltap.so";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
    {
        std::string text(line);
        symbols.push_back(text.substr(text.find_last_of(' ') + 1, text.size() - text.find_last_of(' ') - 2));
    }
    EXPECT_EQ(::pclose(pipe), 0);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject"}));
}

TEST(Teskprint, CopiesBytesThroughStandardStreams)
{
    const fs::path folder = FreshFolder("io");
    const std::string bytes = RandomBytes(250000);
    WriteFile(folder / "in", bytes);
    RunOptions options({"--filters", "spooltap", "-", "-o", (folder / "out").string()});
    options.standardInput = (folder / "in").string();
    const RunResult result = RunTeskprint(options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(ReadFile(folder / "out"), bytes);
}

}  // namespace

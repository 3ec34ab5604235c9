#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>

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

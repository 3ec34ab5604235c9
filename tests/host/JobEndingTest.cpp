// How a job ends when the world fails it: a full disk under the output or under the job's own temporary files, an
// output pipe that nobody reads or a standard output that is not open, a signal while every filter is at work. Each
// ends promptly with its own status and one line, and leaves no file behind.
#include <gtest/gtest.h>

#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "Run.h"
#include "TestPackages.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

// A job that hangs never ends; these bounds only tell that from a slow machine or a sanitized build.
constexpr auto kPromptly = std::chrono::seconds(20);
constexpr auto kAfterSignal = std::chrono::seconds(5);

class JobEnding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = FreshFolder("job");
        m_temporary = FreshFolder("tmp");
        m_input = m_folder / "in.xps";
        WriteZip(m_input, ShapesPackage({6}));
        WriteFile(m_folder / "out", "earlier job");
    }

    // The default chain of five filters on the job.
    RunResult Run(RunOptions options)
    {
        options.environment.push_back("TMPDIR=" + m_temporary.string());
        const auto started = std::chrono::steady_clock::now();
        RunResult result = RunTeskprint(options);
        m_elapsed = std::chrono::steady_clock::now() - started;
        EXPECT_LT(m_elapsed, kPromptly);
        return result;
    }

    // What a job that did not succeed must leave: the earlier output as it was, and nothing else.
    void ExpectNothingLeft()
    {
        EXPECT_EQ(ReadFile(m_folder / "out"), "earlier job");
        EXPECT_EQ(FileNames({m_folder}), (std::vector<std::string>{"in.xps", "out"}));
        EXPECT_EQ(FileNames({m_temporary}), std::vector<std::string>{});
    }

    fs::path m_folder;
    fs::path m_temporary;
    fs::path m_input;
    std::chrono::steady_clock::duration m_elapsed{};
};

void ExpectOneLine(const RunResult& result, const std::string& cause)
{
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_TRUE(result.errors.starts_with("teskprint: ")) << result.errors;
    EXPECT_NE(result.errors.find(cause), std::string::npos) << result.errors;
}

TEST_F(JobEnding, AFullDiskFailsTheJob)
{
    // Under the output file, and the raster filter's plane files, whichever fills first.
    {
        RunOptions options({m_input.string(), "-o", (m_folder / "out").string()});
        options.fileSizeLimit = 16'000;
        const RunResult result = Run(options);
        ExpectOneLine(result, "teskrender: ");
        ExpectNothingLeft();
    }
    // Under standard output.
    {
        RunOptions options({m_input.string(), "-o", "-"});
        options.standardOutput = "/dev/full";
        const RunResult result = Run(options);
        ExpectOneLine(result, "teskrender: stdout: cannot write: No space left on device");
        ExpectNothingLeft();
    }
    // Under the job's temporary files, while the output is a device that the limit does not bound: the pages that
    // fitguard rewrites go to the job's store, and the package that sheetcompose's pages become, fonts and all.
    // The line gives the system's reason, whichever part was being written when the limit struck.
    const struct
    {
        std::string input;
        long limit;
    } kLimits[] = {{m_input.string(), 100}, {SAMPLE_JOB, 20'000}, {SAMPLE_JOB, 200'000}};
    for (const auto& [input, limit] : kLimits)
    {
        SCOPED_TRACE(input + ", " + std::to_string(limit) + " bytes");
        RunOptions options({input, "-o", "-"});
        options.standardOutput = "/dev/null";
        options.fileSizeLimit = limit;
        const RunResult result = Run(options);
        EXPECT_EQ(result.status, 1) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_NE(result.errors.find(std::strerror(EFBIG)), std::string::npos) << result.errors;
        ExpectNothingLeft();
    }
}

TEST_F(JobEnding, AClosedStandardOutputFailsTheJob)
{
    // Nothing the job opens may take the closed descriptor's number and receive the printer's bytes.
    RunOptions options({m_input.string(), "-o", "-"});
    options.closedStandardOutput = true;
    const RunResult result = Run(options);
    ExpectOneLine(result, "teskrender: stdout: cannot write: " + std::string(std::strerror(EBADF)));
    ExpectNothingLeft();
}

TEST_F(JobEnding, AClosedOutputPipeFailsTheJob)
{
    RunOptions options({m_input.string(), "-o", "-"});
    options.closedOutputPipe = true;
    const RunResult result = Run(options);
    ExpectOneLine(result, "teskrender: stdout: cannot write: Broken pipe");
    ExpectNothingLeft();
}

TEST_F(JobEnding, ASignalWhileEveryFilterWorksCancelsTheJob)
{
    // A long job: every filter of the chain is busy when the signal comes.
    WriteZip(m_input, ShapesPackage({40}));
    // The fallback road runs the rasteriser program per page: a signal ends the program drawing the page, too.
    const struct
    {
        int signal;
        int afterMilliseconds;
        bool fallback;
    } kSignals[] = {{SIGTERM, 150, false},
                    {SIGINT, 400, false},
                    {SIGHUP, 800, false},
                    {SIGQUIT, 1200, false},
                    {SIGTERM, 800, true}};
    for (const auto& [signal, after, fallback] : kSignals)
    {
        SCOPED_TRACE(std::string(::strsignal(signal)) + (fallback ? ", fallback road" : ""));
        RunOptions options({m_input.string(), "-o", (m_folder / "out").string()});
        if (fallback)
        {
            options.arguments.insert(options.arguments.begin(), "--fallback");
        }
        options.signal = signal;
        options.signalAfterMilliseconds = after;
        const RunResult result = Run(options);
        EXPECT_EQ(result.status, 128 + signal) << result.errors;
        EXPECT_LT(m_elapsed, std::chrono::milliseconds(after) + kAfterSignal);
        ExpectNothingLeft();
    }
}

// Opens both ends of a FIFO once the job is over, or after a long while if it never ends: a job stuck in open for
// a writer or a reader is then let go, so that the test fails instead of hanging.
class FifoRelease
{
public:
    explicit FifoRelease(const fs::path& fifo)
        : m_thread(
              [this, fifo]
              {
                  for (int step = 0; step < 200 && !m_done; ++step)
                  {
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
                  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  for (const int end : {reader, writer})
                  {
                      if (end >= 0)
                      {
                          ::close(end);
                      }
                  }
              })
    {
    }
    ~FifoRelease()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_F(JobEnding, ASignalEndsAJobWaitingForAFifosOtherEnd)
{
    const fs::path fifos = FreshFolder("fifos");
    const fs::path fifo = fifos / "nobody-at-the-other-end";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> kJobs[] = {
        {fifo.string(), "-o", (m_folder / "out").string()},
        {"--ticket", fifo.string(), m_input.string(), "-o", (m_folder / "out").string()},
        {m_input.string(), "-o", fifo.string()},
    };
    for (const std::vector<std::string>& arguments : kJobs)
    {
        SCOPED_TRACE(arguments.front() + " -o " + arguments.back());
        RunOptions options(arguments);
        options.signalAfterMilliseconds = 300;
        const FifoRelease release(fifo);
        const RunResult result = Run(options);
        EXPECT_EQ(result.status, 128 + SIGTERM) << result.errors;
        EXPECT_EQ(result.errors, "teskprint: cancelled\n");
        EXPECT_LT(m_elapsed, std::chrono::milliseconds(300) + kAfterSignal);
        ExpectNothingLeft();
    }
}

TEST_F(JobEnding, ARasteriserThatIgnoresTheSignalIsKilled)
{
    // The driver, with a rasteriser program that ignores SIGTERM and would draw for longer than any bound here.
    const fs::path driver = FreshFolder("driver");
    for (const auto& entry : fs::directory_iterator(DRIVER_FOLDER))
    {
        if (entry.path().filename() != "pagerender.exe")
        {
            fs::create_symlink(entry.path(), driver / entry.path().filename());
        }
    }
    WriteFile(driver / "pagerender.exe", "#!/bin/sh\ntrap '' TERM\nexec sleep 30\n");
    fs::permissions(driver / "pagerender.exe", fs::perms::owner_all);
    RunOptions options(
        {"--fallback", "--driver", driver.string(), m_input.string(), "-o", (m_folder / "out").string()});
    options.signalAfterMilliseconds = 500;
    const RunResult result = Run(options);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.errors;
    EXPECT_LT(m_elapsed, std::chrono::milliseconds(500) + kAfterSignal);
    ExpectNothingLeft();
}

TEST_F(JobEnding, ASignalEitherCancelsTheJobOrComesAfterItsSuccess)
{
    // A short job, signalled at every moment of its life and just after: whatever the moment, the status and the
    // output agree. 0 with the output written, or 143 with the earlier file as it was; never 143 over a new file.
    WriteFile(m_folder / "in", "the job's bytes");
    int succeeded = 0;
    int cancelled = 0;
    for (int after = 1; after <= 120; after += 3)
    {
        SCOPED_TRACE("signal after " + std::to_string(after) + " ms");
        WriteFile(m_folder / "out", "earlier job");
        RunOptions options({"--filters", "spooltap", (m_folder / "in").string(), "-o", (m_folder / "out").string()});
        options.signalAfterMilliseconds = after;
        const RunResult result = Run(options);
        if (result.status == 0)
        {
            ++succeeded;
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(ReadFile(m_folder / "out"), "the job's bytes");
        }
        else
        {
            ++cancelled;
            EXPECT_EQ(result.status, 128 + SIGTERM) << result.errors;
            EXPECT_EQ(ReadFile(m_folder / "out"), "earlier job");
        }
        EXPECT_EQ(FileNames({m_folder}), (std::vector<std::string>{"in", "in.xps", "out"}));
        EXPECT_EQ(FileNames({m_temporary}), std::vector<std::string>{});
    }
    std::cout << succeeded << " of the jobs succeeded, " << cancelled << " were cancelled\n";
}

}  // namespace

#include "Run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "ScratchFolder.h"

namespace testing_support
{

RunResult RunTeskprint(const RunOptions& options)
{
    // A folder of each run's own, so that runs side by side on several threads keep their errors apart.
    static std::atomic<int> runs{0};
    const std::filesystem::path errorFile = FreshFolder("run-" + std::to_string(++runs)) / "stderr";
    std::vector<std::string> arguments{TESKPRINT};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // The options' variables replace this process's own of the same name.
    std::vector<std::string> environment = options.environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string_view variable(*entry);
        const auto sameName = [&](const std::string& given)
        { return given.substr(0, given.find('=')) == variable.substr(0, variable.find('=')); };
        if (std::none_of(options.environment.begin(), options.environment.end(), sameName))
        {
            environment.emplace_back(variable);
        }
    }
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment)
    {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // Everything the child needs is made before the fork: after it, the child only opens, duplicates, limits and
    // runs, which is all a forked copy of a threaded process may do.
    const int errors = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = options.standardInput.empty() ? -1 : ::open(options.standardInput.c_str(), O_RDONLY | O_CLOEXEC);
    int output = -1;
    if (!options.standardOutput.empty())
    {
        output = ::open(options.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    int pipeEnds[2] = {-1, -1};
    if (options.closedOutputPipe && ::pipe2(pipeEnds, O_CLOEXEC) == 0)
    {
        ::close(pipeEnds[0]);
        output = pipeEnds[1];
    }
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    RunResult result;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(errors, STDERR_FILENO);
        if (input >= 0)
        {
            ::dup2(input, STDIN_FILENO);
        }
        if (output >= 0)
        {
            ::dup2(output, STDOUT_FILENO);
        }
        if (options.closedStandardOutput)
        {
            ::close(STDOUT_FILENO);
        }
        if (options.fileSizeLimit > 0)
        {
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The sanitizers map far more than any program uses, and would fail at once under such a limit.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        if (options.addressSpaceLimit > 0)
        {
            const rlimit addressSpace{static_cast<rlim_t>(options.addressSpaceLimit),
                                      static_cast<rlim_t>(options.addressSpaceLimit)};
            ::setrlimit(RLIMIT_AS, &addressSpace);
        }
#endif
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    for (const int descriptor : {errors, input, output})
    {
        if (descriptor >= 0)
        {
            ::close(descriptor);
        }
    }
    if (child < 0)
    {
        return result;
    }
    if (options.signalAfterMilliseconds > 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.signalAfterMilliseconds));
        ::kill(child, options.signal);
    }
    int status = 0;
    rusage usage{};
    if (options.cancelAfterMilliseconds > 0)
    {
        // A run that would never end is cancelled, as a user would, and then waited for.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(options.cancelAfterMilliseconds);
        while (::wait4(child, &status, WNOHANG, &usage) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                // One that does not heed the signal either is killed a while later.
                ::kill(child, SIGTERM);
                const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (::wait4(child, &status, WNOHANG, &usage) == 0)
                {
                    if (std::chrono::steady_clock::now() >= grace)
                    {
                        ::kill(child, SIGKILL);
                        ::wait4(child, &status, 0, &usage);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    else
    {
        ::wait4(child, &status, 0, &usage);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakKilobytes = usage.ru_maxrss;
    result.errors = ReadFile(errorFile);
    return result;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithoutDateAndTime(const std::string& bytes)
{
    static const std::regex stamp("@PJL COMMENT (DATE|TIME)=[0-9/:]*\r\n");
    return std::regex_replace(bytes, stamp, "@PJL COMMENT $1=\r\n");
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FileNames(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::string> names;
    for (const std::filesystem::path& folder : folders)
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            // The thread sanitizer's runtime keeps a file of its own in $TMPDIR for as long as the process lives,
            // so a run that a signal ends before teskprint has its handlers leaves it: it is not the job's.
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("tsan.rodata."))
            {
                names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path FreshFolder(const std::string& name)
{
    // The folder of this test process alone, removed when the process ends.
    static const ScratchFolder processFolder("teskprint-tests-");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = processFolder.Path() / (std::string(test ? test->name() : "none") + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testing_support

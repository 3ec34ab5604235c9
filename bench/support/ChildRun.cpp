#include "ChildRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace bench::support
{
namespace
{

constexpr std::int64_t kBytesPerKibibyte = 1024;  // ru_maxrss is in KiB on Linux
constexpr int kExecFailedStatus = 127;

}  // namespace

ChildResult RunChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        throw std::runtime_error("fork failed");
    }
    if (child == 0)
    {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(kExecFailedStatus);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
    {
        throw std::runtime_error("wait4 failed");
    }
    ChildResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakResidentBytes = std::int64_t{usage.ru_maxrss} * kBytesPerKibibyte;
    return result;
}

// The children's time is not the benchmark's CPU time, so the iterations stop on wall time alone: Google Benchmark
// ends a run once its real time passes five times the minimum time, whatever the CPU time is. A suffix such as
// "/real_time" would part a case's name from its pair.
std::optional<std::int64_t> RunEachIteration(benchmark::State& state, const std::vector<std::string>& command)
{
    std::int64_t peak = 0;
    for (auto _ : state)
    {
        const ChildResult result = RunChild(command);
        if (result.exitStatus != 0)
        {
            state.SkipWithError(("the command failed: " + command.front()).c_str());
            return std::nullopt;
        }
        peak = std::max(peak, result.peakResidentBytes);
    }
    return peak;
}

std::string TeskprintProgram(const char* built)
{
    const char* program = std::getenv("TESK_PROGRAM");
    return program && *program ? program : built;
}

}  // namespace bench::support

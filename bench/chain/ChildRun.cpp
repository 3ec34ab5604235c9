/*
 * Forks, runs a program with its output dropped, and takes exit status and peak memory from the
 * same wait call.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace bench::chain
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
    // The pointers refer to the caller's strings, which stay alive through the call; execvp needs
    // the null at the end.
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
        // Reached only when execvp fails. _exit ends the child without running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit(kExecFailedStatus);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child's usage alone, not the maximum over all children so far.
    if (wait4(child, &status, 0, &usage) != child)
    {
        throw std::runtime_error("wait4 failed");
    }
    ChildResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakResidentBytes = std::int64_t{usage.ru_maxrss} * kBytesPerKibibyte;
    return result;
}

}  // namespace bench::chain

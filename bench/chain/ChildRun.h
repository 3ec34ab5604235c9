#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench::chain
{

// What a finished child process left behind.
struct ChildResult
{
    int exitStatus = -1;                 // the exit code, or -1 when it died of a signal
    std::int64_t peakResidentBytes = 0;  // its largest resident set, as the kernel counted it
};

// Runs `arguments` (the program first, looked up on PATH) with standard output and error sent to /dev/null, and
// waits for it. Throws std::runtime_error when it cannot be started.
ChildResult RunChild(const std::vector<std::string>& arguments);

}  // namespace bench::chain

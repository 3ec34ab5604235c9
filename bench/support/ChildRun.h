// A benchmark case that runs a program as a child process, so that its whole cost and its peak memory are counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench::support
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

// Runs `command` once each iteration of `state`. Returns the largest peak resident set of the runs; when one fails,
// the case stops with an error naming the program and nothing is returned.
std::optional<std::int64_t> RunEachIteration(benchmark::State& state, const std::vector<std::string>& command);

// The teskprint to measure: TESK_PROGRAM when set (another build of the command, such as one from before a change),
// else `built`, the build's own.
std::string TeskprintProgram(const char* built);

}  // namespace bench::support

// Runs teskprint as a user would, and what it left behind.
#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support
{

struct RunResult
{
    int status = -1;         // the exit status, or 128 + n after signal n
    std::string errors;      // what it wrote on standard error
    long peakKilobytes = 0;  // the most memory it held
};

struct RunOptions
{
    RunOptions(std::vector<std::string> commandArguments) : arguments(std::move(commandArguments)) {}

    std::vector<std::string> arguments;
    std::string standardInput;             // a file to read standard input from, if any
    std::vector<std::string> environment;  // NAME=value, added to this process's own
    int signalAfterMilliseconds = 0;       // send `signal` after this long, if not 0
    int signal = SIGTERM;
    int cancelAfterMilliseconds = 0;    // a run still going after this long is sent SIGTERM, if not 0
    std::string standardOutput;         // a file to write standard output to, if any
    bool closedOutputPipe = false;      // standard output is a pipe that nobody reads
    bool closedStandardOutput = false;  // standard output is not open at all
    long fileSizeLimit = 0;             // the most bytes that any file the run writes may hold, if not 0
    long addressSpaceLimit = 0;         // the most memory the run may map, in bytes, if not 0 (not under sanitizers)
};

RunResult RunTeskprint(const RunOptions& options);

std::string ReadFile(const std::filesystem::path& path);
// A printer stream with its header's date and time blanked: nothing else may differ between two runs of a job.
std::string WithoutDateAndTime(const std::string& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The names of what the folders hold, sorted: what a job left behind (a sanitizer's own files left out).
std::vector<std::string> FileNames(const std::vector<std::filesystem::path>& folders);
// A fresh, empty folder of the test's own, in this process's scratch folder under $TMPDIR; all of it goes when the
// process ends.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace testing_support

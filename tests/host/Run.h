// Runs teskprint as a user would, and what it left behind.
#pragma once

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
    int signalAfterMilliseconds = 0;       // send SIGTERM after this long, if not 0
};

RunResult RunTeskprint(const RunOptions& options);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// A fresh, empty folder of the test's own.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace testing_support

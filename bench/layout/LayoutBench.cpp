// 2,000 numbered pages through fitguard, tilecompose (2-up) and sheetcompose against 200 of them, each job run
// as a child process so that its whole cost is counted. The pair's ratio is the cost of ten times the pages:
// 10 for a chain whose cost per page stays flat, more where each page costs more than the one before.
// TESK_PROGRAM overrides the teskprint that is run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "NumberedJob.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kLongJobPages = 2000;
constexpr int kShortJobPages = 200;
// Pages per document, so that the documents' own work is part of the run as in a real job.
constexpr int kPagesPerDocument = 100;

// The jobs and outputs of one benchmark run; removed when the program ends.
struct WorkFolderOwner
{
    WorkFolderOwner() : path(fs::temp_directory_path() / ("bench_layout." + std::to_string(getpid())))
    {
        fs::create_directories(path);
    }
    ~WorkFolderOwner()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    WorkFolderOwner(const WorkFolderOwner&) = delete;
    WorkFolderOwner& operator=(const WorkFolderOwner&) = delete;

    fs::path path;
};

fs::path WorkFolder()
{
    static const WorkFolderOwner folder;
    return folder.path;
}

fs::path Job(int pages)
{
    fs::path job = WorkFolder() / ("numbered-" + std::to_string(pages) + ".xps");
    if (!fs::exists(job))
    {
        std::vector<int> documents(static_cast<std::size_t>(pages / kPagesPerDocument), kPagesPerDocument);
        tilecompose_testing::WriteNumberedJob(job, documents, {},
                                              tilecompose_testing::TicketOf(tilecompose_testing::NupFeatures(2)));
    }
    return job;
}

std::vector<std::string> Command(const fs::path& job)
{
    const char* program = std::getenv("TESK_PROGRAM");
    return {program && *program ? program : TESK_PROGRAM,
            "--filters",
            "fitguard,tilecompose,sheetcompose",
            job.string(),
            "-o",
            (WorkFolder() / (job.stem().string() + "-out.xps")).string()};
}

// The children's time is not the benchmark's CPU time, so the iterations stop on wall time alone.
void RunJob(benchmark::State& state, const std::vector<std::string>& command)
{
    for (auto _ : state)
    {
        if (bench::chain::RunChild(command).exitStatus != 0)
        {
            state.SkipWithError(("the command failed: " + command.front()).c_str());
            return;
        }
    }
}

const bool kRegistered = []
{
    const fs::path longJob = Job(kLongJobPages);
    const fs::path shortJob = Job(kShortJobPages);
    benchmark::RegisterBenchmark("layout-2000-vs-200/ours",
                                 [longJob](benchmark::State& state) { RunJob(state, Command(longJob)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layout-2000-vs-200/peer",
                                 [shortJob](benchmark::State& state) { RunJob(state, Command(shortJob)); })
        ->Unit(benchmark::kMillisecond);
    malloc_trim(0);
    return true;
}();

}  // namespace

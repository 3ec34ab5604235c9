// 2,000 numbered pages through fitguard, tilecompose (2-up) and sheetcompose against 200 of them, each job run
// as a child process so that its whole cost is counted. The pair's ratio is the cost of ten times the pages:
// 10 for a chain whose cost per page stays flat, more where each page costs more than the one before.
// TESK_PROGRAM overrides the teskprint that is run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "NumberedJob.h"
#include "WorkFolder.h"

namespace
{

namespace fs = std::filesystem;
using bench::support::WorkFolder;

constexpr int kLongJobPages = 2000;
constexpr int kShortJobPages = 200;
// Pages per document, so that the documents' own work is part of the run as in a real job.
constexpr int kPagesPerDocument = 100;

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
    return {bench::support::TeskprintProgram(TESK_PROGRAM),
            "--filters",
            "fitguard,tilecompose,sheetcompose",
            job.string(),
            "-o",
            (WorkFolder() / (job.stem().string() + "-out.xps")).string()};
}

const bool kRegistered = []
{
    const fs::path longJob = Job(kLongJobPages);
    const fs::path shortJob = Job(kShortJobPages);
    benchmark::RegisterBenchmark("layout-2000-vs-200/ours", [longJob](benchmark::State& state)
                                 { bench::support::RunEachIteration(state, Command(longJob)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layout-2000-vs-200/peer", [shortJob](benchmark::State& state)
                                 { bench::support::RunEachIteration(state, Command(shortJob)); })
        ->Unit(benchmark::kMillisecond);
    malloc_trim(0);
    return true;
}();

}  // namespace

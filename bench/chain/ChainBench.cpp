// The default raster road against mutool drawing the same job into a CMYK raster at 600 dpi, each run as a child
// process so that its whole cost and its peak memory are counted. TESK_DOCUMENTS, when set, names a folder holding
// text-page.xps and landscape-slides.xps; without it the text job is built from our sample job's first page.
// The 500-page memory pair takes about four minutes a repetition: TESK_BENCH_QUICK=1 leaves it out (a case's
// own iteration or repetition count would add a suffix to its name and part it from its pair). TESK_PROGRAM overrides
// the teskprint that is run. Each case reports its peak resident set and the size of what it wrote.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "JobBuilder.h"
#include "WorkFolder.h"

namespace
{

namespace fs = std::filesystem;
using bench::support::WorkFolder;

constexpr int kTimedPages = 20;
constexpr int kShortMemoryPages = 5;
constexpr int kLongMemoryPages = 500;

fs::path DocumentsFolder()
{
    const char* documents = std::getenv("TESK_DOCUMENTS");
    return documents && *documents ? fs::path(documents) : fs::path();
}

fs::path TextJob(int pages)
{
    const fs::path documents = DocumentsFolder();
    const fs::path source = documents.empty() ? fs::path(TESK_SAMPLE_JOB) : documents / "text-page.xps";
    fs::path job = WorkFolder() / ("text-" + std::to_string(pages) + ".xps");
    if (!fs::exists(job))
    {
        bench::chain::WriteRepeatedPageJob(source, job, pages);
    }
    return job;
}

fs::path OursOutput()
{
    return WorkFolder() / "ours.prn";
}

fs::path PeerOutput()
{
    return WorkFolder() / "peer.pwg";
}

std::vector<std::string> OursCommand(const fs::path& job)
{
    return {bench::support::TeskprintProgram(TESK_PROGRAM),
            "--filters",
            "teskrender",
            job.string(),
            "-o",
            OursOutput().string()};
}

std::vector<std::string> PeerCommand(const fs::path& job)
{
    return {"mutool",    "draw", "-q", "-r", "600", "-A", "0", "-c", "cmyk", "-F", "pwg", "-o", PeerOutput().string(),
            job.string()};
}

void RunJob(benchmark::State& state, const std::vector<std::string>& command, const fs::path& output)
{
    const std::optional<std::int64_t> peak = bench::support::RunEachIteration(state, command);
    if (!peak)
    {
        return;
    }
    state.counters["peak_rss_bytes"] = benchmark::Counter(double(*peak));
    // Every run writes the same bytes (the header's date and time aside), so the last one stands for all.
    state.counters["output_bytes"] = benchmark::Counter(double(fs::file_size(output)));
}

void RegisterPair(const std::string& name, const fs::path& job)
{
    benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                 [job](benchmark::State& state) { RunJob(state, OursCommand(job), OursOutput()); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/peer").c_str(),
                                 [job](benchmark::State& state) { RunJob(state, PeerCommand(job), PeerOutput()); })
        ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = []
{
    RegisterPair("text_pages_" + std::to_string(kTimedPages), TextJob(kTimedPages));
    RegisterPair("memory_pages_" + std::to_string(kShortMemoryPages), TextJob(kShortMemoryPages));
    const char* quick = std::getenv("TESK_BENCH_QUICK");
    if (!quick || std::string(quick) != "1")
    {
        RegisterPair("memory_pages_" + std::to_string(kLongMemoryPages), TextJob(kLongMemoryPages));
    }
    const fs::path documents = DocumentsFolder();
    if (!documents.empty())
    {
        RegisterPair("landscape_slides", documents / "landscape-slides.xps");
    }
    // A child starts with the benchmark's resident set counted in its peak: what building the jobs took goes back.
    malloc_trim(0);
    return true;
}();

}  // namespace

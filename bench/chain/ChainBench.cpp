// The default raster road against mutool drawing the same job into a CMYK raster at 600 dpi, each run as a child
// process so that its whole cost and its peak memory are counted. TESK_DOCUMENTS, when set, names a folder holding
// text-page.xps and landscape-slides.xps; without it the text job is built from our sample job's first page.
// The 500-page memory pair takes about four minutes a repetition: TESK_BENCH_QUICK=1 leaves it out (a case's
// own iteration or repetition count would add a suffix to its name and part it from its pair). TESK_PROGRAM overrides
// the teskprint that is run. Each case reports its peak resident set and the size of what it wrote.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "JobBuilder.h"

namespace
{

namespace fs = std::filesystem;
using bench::chain::ChildResult;
using bench::chain::RunChild;

constexpr int kTimedPages = 20;
constexpr int kShortMemoryPages = 5;
constexpr int kLongMemoryPages = 500;

// The jobs and outputs of one benchmark run; removed when the program ends.
struct WorkFolderOwner
{
    WorkFolderOwner() : path(fs::temp_directory_path() / ("bench_chain." + std::to_string(getpid())))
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
    // TESK_PROGRAM, when set, measures another build of the command, such as one from before a change.
    const char* program = std::getenv("TESK_PROGRAM");
    return {program && *program ? program : TESK_PROGRAM,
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

// The children's time is not the benchmark's CPU time, so the iterations stop on wall time alone: Google Benchmark
// ends a run once its real time passes five times the minimum time, whatever the CPU time is. A suffix such as
// "/real_time" would part a case's name from its pair.
void RunJob(benchmark::State& state, const std::vector<std::string>& command, const fs::path& output)
{
    std::int64_t peak = 0;
    for (auto _ : state)
    {
        const ChildResult result = RunChild(command);
        if (result.exitStatus != 0)
        {
            state.SkipWithError(("the command failed: " + command.front()).c_str());
            return;
        }
        peak = std::max(peak, result.peakResidentBytes);
    }
    state.counters["peak_rss_bytes"] = benchmark::Counter(double(peak));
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

// Jobs side by side in one process, as a spooler runs them: each must give the very bytes it gives alone. What the
// filters and the layer keep for a process (loaded libraries, the presented Windows, caches) must never leak from
// one job into another.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <thread>

#include <tesklayer/Host.h>

#include "Run.h"
#include "TestPackages.h"
#include "pipeline/FilterCatalog.h"
#include "pipeline/Job.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

struct JobCase
{
    std::string input;  // a file of examples/, or "shapes"
    std::string filters;
    std::string ticket;  // a ticket of examples/tickets, or ""
    bool fallback = false;
};

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream stream(list);
    for (std::string name; std::getline(stream, name, ',');)
    {
        names.push_back(name);
    }
    return names;
}

host::JobSettings Settings(const JobCase& job, const fs::path& input, const fs::path& output)
{
    host::JobSettings settings;
    settings.input = input.string();
    settings.output = output.string();
    settings.driverFolder = DRIVER_FOLDER;
    settings.filters = job.filters.empty() ? host::DefaultChain() : Split(job.filters);
    if (!job.ticket.empty())
    {
        settings.ticket = std::string(EXAMPLE_TICKETS) + "/" + job.ticket;
    }
    settings.user = L"tester";
    settings.title = L"side by side";
    settings.fallback = job.fallback;
    return settings;
}

// What a job wrote, as two runs of it can be compared: a printer stream without its date and time; a package as
// its entries in order, with the number of each new part ("/tilecompose__7.xaml") replaced by its rank among the
// package's new parts, since one count numbers the new parts of every job in the process.
std::string Comparable(const fs::path& output)
{
    const std::vector<std::pair<std::string, std::string>> entries = ReadZipEntries(output);
    if (entries.empty())
    {
        return WithoutDateAndTime(ReadFile(output));
    }
    std::string text;
    for (const auto& [name, bytes] : entries)
    {
        text += name + "\n" + bytes + "\n";
    }
    static const std::regex newPart("__([0-9]+)\\.xaml");
    std::map<std::string, std::size_t> ranks;
    std::string renumbered;
    auto last = text.cbegin();
    for (auto match = std::sregex_iterator(text.begin(), text.end(), newPart); match != std::sregex_iterator(); ++match)
    {
        const std::size_t rank = ranks.try_emplace((*match)[1].str(), ranks.size() + 1).first->second;
        renumbered.append(last, (*match)[0].first).append("__#" + std::to_string(rank) + ".xaml");
        last = (*match)[0].second;
    }
    return renumbered.append(last, text.cend());
}

std::string RunAlone(const host::JobSettings& settings)
{
    host::Job(settings).Run();
    return Comparable(settings.output);
}

TEST(SideBySide, EightJobsAtOnceGiveWhatEachGivesAlone)
{
    const fs::path folder = FreshFolder("jobs");
    const fs::path shapes = folder / "shapes.xps";
    WriteZip(shapes, ShapesPackage({3, 2}));
    // Two jobs that write packages come first: alone, one is the process's first job and the other its second, so
    // that whatever one job leaves in a filter shows in the other's package when they run together.
    const JobCase kJobs[] = {
        {"shapes", "fitguard,tilecompose,sheetcompose", "poster.xml"},
        {SAMPLE_JOB, "fitguard,tilecompose,sheetcompose", "booklet.xml"},
        {SAMPLE_JOB, "", ""},
        {"shapes", "", "greyscale.xml"},
        {SAMPLE_JOB, "teskrender", "jbig.xml"},
        {"shapes", "", "nup-4up-bordered.xml"},
        {"shapes", "", "marker.xml", true},
        {"shapes", "", "duplex.xml"},
    };
    std::vector<host::JobSettings> alone;
    std::vector<host::JobSettings> together;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(kJobs); ++i)
    {
        const fs::path input = kJobs[i].input == "shapes" ? shapes : fs::path(kJobs[i].input);
        alone.push_back(Settings(kJobs[i], input, folder / ("alone-" + std::to_string(i))));
        together.push_back(Settings(kJobs[i], input, folder / ("together-" + std::to_string(i))));
        expected.push_back(RunAlone(alone.back()));
        ASSERT_GT(expected.back().size(), 1000u) << i;
    }

    std::vector<std::string> errors(std::size(kJobs));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(kJobs); ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                try
                {
                    host::Job(together[i]).Run();
                }
                catch (const std::exception& e)
                {
                    errors[i] = e.what();
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (std::size_t i = 0; i < std::size(kJobs); ++i)
    {
        EXPECT_EQ(errors[i], "") << i;
        // Not EXPECT_EQ on the bytes: a printer stream of megabytes is no message.
        EXPECT_TRUE(Comparable(together[i].output) == expected[i])
            << "job " << i << " (" << kJobs[i].filters << " " << kJobs[i].ticket << ") differs when run beside others";
    }
}

}  // namespace

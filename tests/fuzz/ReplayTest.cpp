// Every committed input of the fuzz targets, through the entry point that its target calls: the seeds, which must
// reach the depths of their readers, and the findings, each of which once broke a reader and must now end as
// listed here. Under make sanitize the same runs are checked by the sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"

namespace
{

namespace fs = std::filesystem;
using fuzz::Outcome;

// Each finding: the target that found it, its file under tests/fuzz/data/<target>/, and what the input must
// now come to.
struct Finding
{
    const char* target;
    const char* file;
    Outcome outcome;
};

const Finding kFindings[] = {
    // Empty streams with marker table 6: the decoder read table switches past the ends for ever.
    {"alla_decoder", "endless-table-switches", Outcome::Refused},
};

struct Replay
{
    std::string target;
    fs::path path;
    Outcome outcome;
};

const char* OutcomeName(Outcome outcome)
{
    return outcome == Outcome::Accepted ? "accepted" : "refused";
}

}  // namespace

namespace fuzz
{
void PrintTo(Outcome outcome, std::ostream* pStream)
{
    *pStream << OutcomeName(outcome);
}
}  // namespace fuzz

namespace
{

void PrintTo(const Replay& replay, std::ostream* pStream)
{
    *pStream << replay.path.filename() << ", to be " << OutcomeName(replay.outcome);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fuzz::Entry EntryOf(const std::string& target)
{
    const auto* const named = std::find_if(std::begin(fuzz::kEntries), std::end(fuzz::kEntries),
                                           [&](const fuzz::NamedEntry& entry) { return entry.name == target; });
    return named != std::end(fuzz::kEntries) ? named->entry : nullptr;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
    {
        for (const auto& entry : fs::directory_iterator(folder))
        {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Replay> Seeds()
{
    std::vector<Replay> seeds;
    for (const fuzz::NamedEntry& entry : fuzz::kEntries)
    {
        for (const fs::path& path : FilesIn(fs::path(FUZZ_CORPUS) / entry.name))
        {
            seeds.push_back({std::string(entry.name), path, Outcome::Accepted});
        }
    }
    return seeds;
}

std::vector<Replay> Findings()
{
    std::vector<Replay> findings;
    for (const Finding& finding : kFindings)
    {
        if (finding.target != nullptr)
        {
            findings.push_back(
                {finding.target, fs::path(FUZZ_FINDINGS) / finding.target / finding.file, finding.outcome});
        }
    }
    return findings;
}

std::string TestName(const testing::TestParamInfo<Replay>& info)
{
    std::string name = info.param.target + "_" + info.param.path.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class ReplayTest : public testing::TestWithParam<Replay>
{
};

TEST_P(ReplayTest, EndsAsListed)
{
    const Replay& replay = GetParam();
    const fuzz::Entry entry = EntryOf(replay.target);
    ASSERT_NE(entry, nullptr) << "no entry point is named " << replay.target;
    ASSERT_TRUE(fs::is_regular_file(replay.path)) << replay.path;
    const std::vector<std::uint8_t> bytes = ReadBytes(replay.path);
    EXPECT_EQ(entry(bytes.data(), bytes.size()), replay.outcome) << replay.path;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayTest, testing::ValuesIn(Seeds()), TestName);
INSTANTIATE_TEST_SUITE_P(Findings, ReplayTest, testing::ValuesIn(Findings()), TestName);

// A target without seeds starts from nothing, and a finding left out of kFindings would never be replayed.
TEST(ReplayFiles, EveryTargetHasSeedsAndEveryFindingIsListed)
{
    for (const fuzz::NamedEntry& entry : fuzz::kEntries)
    {
        EXPECT_FALSE(FilesIn(fs::path(FUZZ_CORPUS) / entry.name).empty()) << entry.name << " has no seeds";
    }
    std::vector<fs::path> listed;
    for (const Replay& finding : Findings())
    {
        listed.push_back(finding.path);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<fs::path> committed;
    for (const fs::path& folder : FilesIn(FUZZ_FINDINGS))
    {
        EXPECT_NE(EntryOf(folder.filename().string()), nullptr) << folder << " is no fuzz target's";
        for (const fs::path& path : FilesIn(folder))
        {
            committed.push_back(path);
        }
    }
    std::sort(committed.begin(), committed.end());
    EXPECT_EQ(committed, listed);
}

}  // namespace

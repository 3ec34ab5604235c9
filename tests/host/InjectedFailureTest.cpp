// A failure at any one of the pipeline calls that the filters make, or a signal that arrives inside one, must end
// the job: promptly, with an error (never as if the job had been written), and with nothing left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "Run.h"
#include "TestPackages.h"
#include "com/CallHook.h"
#include "pipeline/FilterCatalog.h"
#include "pipeline/Job.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

const HRESULT kInjected = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
// A job that hangs never ends; this bound only tells that from a slow machine or a sanitized build.
constexpr auto kPromptly = std::chrono::seconds(20);

// Counts the calls by name; fails, or cancels the job inside, the chosen occurrence of the chosen call.
struct Injector
{
    std::mutex mutex;
    std::map<std::string, int> calls;
    std::string target;
    int occurrence = 0;
    bool cancel = false;
    host::Job* job = nullptr;
    bool struck = false;

    static HRESULT Hook(const char* call, void* context)
    {
        auto& self = *static_cast<Injector*>(context);
        std::lock_guard lock(self.mutex);
        if (++self.calls[call] != self.occurrence || call != self.target)
        {
            return S_OK;
        }
        self.struck = true;
        if (self.cancel)
        {
            self.job->Cancel(SIGTERM);
            return S_OK;
        }
        return kInjected;
    }
};

const std::string kFontName = "Resources/Fonts/DejaVuSans.ttf";

// The first page also writes a line in a font of the package, so that the job asks a page for its resources.
std::vector<ZipEntry> WithText(std::vector<ZipEntry> entries)
{
    const std::string xps = "http://schemas.microsoft.com/xps/2005/06";
    for (ZipEntry& entry : entries)
    {
        if (entry.name == "Documents/1/Pages/1.fpage")
        {
            const std::string glyphs = "<Glyphs FontUri=\"/" + kFontName +
                                       "\" FontRenderingEmSize=\"20\" OriginX=\"20\" OriginY=\"40\" "
                                       "UnicodeString=\"Text\" Fill=\"#FF000000\"/>";
            entry.bytes.insert(entry.bytes.rfind("</FixedPage>"), glyphs);
        }
        if (entry.name == "Documents/1/Pages/_rels/1.fpage.rels")
        {
            entry.bytes = Relationships(
                {{xps + "/printticket", "../Metadata/Page1_PT.xml"}, {xps + "/required-resource", "/" + kFontName}});
        }
    }
    entries.push_back({kFontName, ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")});
    return entries;
}

class InjectedFailure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = FreshFolder("job");
        m_temporary = FreshFolder("tmp");
        // The test's own folders are made under TMPDIR too: the job's is set only while the test runs.
        const char* earlier = std::getenv("TMPDIR");
        m_earlierTemporary = earlier ? std::optional<std::string>(earlier) : std::nullopt;
        ::setenv("TMPDIR", m_temporary.c_str(), 1);
        // Two documents of small pages, with tickets on the sequence, a document and a page, through all five
        // filters: every kind of call is made, and the job takes a moment.
        m_input = m_folder / "in.xps";
        WriteZip(m_input, WithText(ShapesPackage({2, 1})));
    }
    void TearDown() override
    {
        host::SetCallHook(nullptr, nullptr);
        if (m_earlierTemporary)
        {
            ::setenv("TMPDIR", m_earlierTemporary->c_str(), 1);
        }
        else
        {
            ::unsetenv("TMPDIR");
        }
    }

    host::JobSettings Settings() const
    {
        host::JobSettings settings;
        settings.input = m_input.string();
        settings.output = (m_folder / "out.prn").string();
        settings.driverFolder = DRIVER_FOLDER;
        settings.filters = host::DefaultChain();
        settings.ticket = std::string(EXAMPLE_TICKETS) + "/nup.xml";
        settings.user = L"tester";
        settings.title = L"injected";
        return settings;
    }

    std::vector<std::string> LeftBehind() const { return FileNames({m_folder, m_temporary}); }

    // So that one fault is reported once, not again by every run after it.
    void RemoveLeftovers() const
    {
        for (const fs::path& folder : {m_folder, m_temporary})
        {
            for (const auto& entry : fs::directory_iterator(folder))
            {
                if (entry.path() != m_input)
                {
                    fs::remove_all(entry.path());
                }
            }
        }
    }

    fs::path m_folder;
    fs::path m_temporary;
    fs::path m_input;
    std::optional<std::string> m_earlierTemporary;
};

// Every call that the job makes; each is struck in a run of its own.
const char* const kCalls[] = {
    "PropertyBag.GetProperty",
    "Communicator.RequestReader",
    "Communicator.RequestWriter",
    "Provider.GetXpsPart",
    "Consumer.Send",
    "Consumer.CloseSender",
    "Consumer.GetNewEmptyPart",
    "Part.GetStream",
    "Part.GetPrintTicket",
    "Part.GetThumbnail",
    "Page.GetPagePart",
    "Page.GetWriteStream",
    "PartStream.ReadBytes",
    "PartStream.WriteBytes",
    "UserTicket.GetStream",
    "Channel.ReadBytes",
    "Channel.WriteBytes",
    "InputFile.ReadBytes",
    "OutputFile.WriteBytes",
    "Rasterization.CreateRasterizer",
    "Rasterizer.RasterizeRect",
    "Rasterizer.SetMinimalLineWidth",
};

class InjectedFailureAt : public InjectedFailure, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(InjectedFailureAt, EndsTheJob)
{
    const std::string call = GetParam();
    Injector counter;
    host::SetCallHook(&Injector::Hook, &counter);
    host::Job(Settings()).Run();
    host::SetCallHook(nullptr, nullptr);
    const std::string whole = WithoutDateAndTime(ReadFile(m_folder / "out.prn"));
    ASSERT_GT(whole.size(), 1000u);
    fs::remove(m_folder / "out.prn");
    for (const auto& [made, count] : counter.calls)
    {
        EXPECT_NE(std::find(std::begin(kCalls), std::end(kCalls), made), std::end(kCalls)) << made << " is not tried";
    }
    const int count = counter.calls[call];
    ASSERT_GT(count, 0) << call << " is never made: the job does not exercise it";

    // The first, a middle and the last occurrence.
    for (const int occurrence : std::set<int>{1, (count + 1) / 2, count})
    {
        for (const bool cancel : {false, true})
        {
            SCOPED_TRACE(call + " #" + std::to_string(occurrence) + (cancel ? ", cancelled" : ", failed"));
            host::Job job(Settings());
            Injector injector;
            injector.target = call;
            injector.occurrence = occurrence;
            injector.cancel = cancel;
            injector.job = &job;
            host::SetCallHook(&Injector::Hook, &injector);
            const auto started = std::chrono::steady_clock::now();
            std::string error;
            try
            {
                job.Run();
            }
            catch (const host::JobError& e)
            {
                error = e.what();
            }
            host::SetCallHook(nullptr, nullptr);
            EXPECT_LT(std::chrono::steady_clock::now() - started, kPromptly);
            if (error.empty())
            {
                // Only a call whose failure changes nothing may fail without failing the job (a second
                // CloseSender, say): the job must then be whole.
                EXPECT_FALSE(cancel && injector.struck) << "a cancelled job completed";
                EXPECT_TRUE(WithoutDateAndTime(ReadFile(m_folder / "out.prn")) == whole)
                    << "the job completed with other bytes";
                EXPECT_EQ(LeftBehind(), (std::vector<std::string>{"in.xps", "out.prn"}));
                RemoveLeftovers();
                continue;
            }
            EXPECT_EQ(job.CancelSignal(), cancel ? SIGTERM : 0);
            EXPECT_EQ(LeftBehind(), std::vector<std::string>{"in.xps"}) << error;
            RemoveLeftovers();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, InjectedFailureAt, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<const char*>& call)
                         {
                             std::string name = call.param;
                             std::erase(name, '.');
                             return name;
                         });

}  // namespace

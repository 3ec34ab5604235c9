#include "pipeline/Job.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <thread>

#include <filterpipeline.h>
#include <strsafe.h>
#include <tesklayer/Host.h>
#include <wrl/client.h>

#include "com/CallHook.h"
#include "com/ComObject.h"
#include "com/HresultCode.h"
#include "pipeline/ByteChannel.h"
#include "pipeline/CheckedRasterization.h"
#include "pipeline/FileStreams.h"
#include "pipeline/FilterCatalog.h"
#include "pipeline/JobFolder.h"
#include "pipeline/Packing.h"
#include "pipeline/PartChannel.h"
#include "pipeline/PropertyBag.h"
#include "pipeline/TicketOverlay.h"
#include "pipeline/UserTicket.h"
#include "render/RasterizationService.h"
#include "xps/PackageError.h"
#include "xps/PartStreams.h"

namespace host
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr DWORD kJobId = 1;

// The system's text for the code, without its line end; empty when it has none.
std::string SystemText(HRESULT hr)
{
    char* text = nullptr;
    std::string message;
    if (FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr),
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr) &&
        text)
    {
        message = text;
        LocalFree(text);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        {
            message.pop_back();
        }
    }
    return message;
}

std::string HresultText(HRESULT hr)
{
    const std::string message = SystemText(hr);
    const std::string code = HresultCode(hr);
    return message.empty() ? "error " + code : message + " (" + code + ")";
}

// The files of the driver folder are the driver's dependent files; its INI is the data file.
tesklayer::PrinterRecord DriverRecord(const std::string& folder)
{
    tesklayer::PrinterRecord record;
    record.name = L"TESK";
    record.driverName = L"TESK";
    record.environment = L"Windows x64";
    const std::wstring wideFolder = tesklayer::WidePath(folder);
    record.dataFile = wideFolder + L"/tesk.ini";
    if (DIR* directory = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
            {
                record.dependentFiles.push_back(wideFolder + L"/" + tesklayer::WidePath(name));
            }
        }
        ::closedir(directory);
    }
    std::sort(record.dependentFiles.begin(), record.dependentFiles.end());
    return record;
}

class Communicator final : public ComObject<IInterFilterCommunicator>
{
public:
    Communicator(ComPtr<IUnknown> reader, ComPtr<IUnknown> writer)
        : m_reader(std::move(reader)), m_writer(std::move(writer))
    {
    }

    HRESULT STDMETHODCALLTYPE RequestReader(void** ppIReader) override
    {
        return Hand(m_reader, ppIReader, "Communicator.RequestReader");
    }
    HRESULT STDMETHODCALLTYPE RequestWriter(void** ppIWriter) override
    {
        return Hand(m_writer, ppIWriter, "Communicator.RequestWriter");
    }

private:
    static HRESULT Hand(const ComPtr<IUnknown>& object, void** out, const char* call)
    {
        if (!out)
        {
            return E_POINTER;
        }
        *out = nullptr;
        if (const HRESULT injected = CheckCall(call); FAILED(injected))
        {
            return injected;
        }
        if (!object)
        {
            return E_UNEXPECTED;
        }
        // What the previous filter's kind of output is; the filter asks it for the interface it expects.
        object->AddRef();
        *out = object.Get();
        return S_OK;
    }

    ComPtr<IUnknown> m_reader;
    ComPtr<IUnknown> m_writer;
};

// How a filter words an HRESULT that has no text. Such a line, or one that is only the system's text for the
// failure's HRESULT, passes on a failure explained before it.
constexpr std::string_view kBareCode = "Unknown error 0x";
// So does a line that only names the call that failed ("RasterizeRect failed."): the one it called said why.
constexpr std::string_view kCallFailed = " failed.";

bool OnlyNamesAFailedCall(std::string_view text)
{
    return text.size() > kCallFailed.size() && text.ends_with(kCallFailed) &&
           text.find(' ') == text.size() - kCallFailed.size();
}

// Why a filter failed, as the thread that ran it knows: a part that could not be read is the cause that matters,
// or the job's output that could not be written, then what the filter last wrote as an error (or the first, when
// the last only passes on the failure), then its HRESULT.
std::string FailureOfThread(HRESULT hr)
{
    std::string text = xps::LastReadFailureOfThread();
    if (text.empty())
    {
        text = OutputFailureOfThread();
    }
    if (text.empty())
    {
        text = tesklayer::LastErrorTextOfThread();
    }
    const bool passesOn = text.starts_with(kBareCode) || OnlyNamesAFailedCall(text) ||
                          (FAILED(hr) && !text.empty() && text == SystemText(hr));
    if (passesOn && !tesklayer::FirstErrorTextOfThread().empty())
    {
        text = tesklayer::FirstErrorTextOfThread();
    }
    if (text.empty())
    {
        text = FAILED(hr) ? HresultText(hr) : std::string("stopped the job");
    }
    return text;
}

class ManagerControl final : public ComObject<IPrintPipelineManagerControl>
{
public:
    ManagerControl(Job& job, std::size_t filter) : m_job(job), m_filter(filter) {}

    HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT hrReason, IImgErrorInfo*) override
    {
        m_job.ReportFailure(m_filter, FailureOfThread(hrReason));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FilterFinished() override { return S_OK; }

private:
    Job& m_job;
    std::size_t m_filter;
};

struct LoadedFilter
{
    FilterDescription description;
    HMODULE module = nullptr;
    ComPtr<IPrintPipelineFilter> filter;
    HRESULT result = S_OK;
};

// One step of the job: a filter, or the host's unpacking or packing where the kinds of stream differ.
struct Stage
{
    enum class Kind
    {
        Filter,
        Unpack,
        Pack,
    };
    Kind kind;
    std::size_t filter = 0;  // for a filter
    StreamKind reads = StreamKind::Bytes;
    StreamKind writes = StreamKind::Bytes;
};

// What lies between two stages: bytes or parts.
struct Link
{
    std::shared_ptr<ByteChannel> bytes;
    std::shared_ptr<PartChannel> parts;

    bool IsClosed() const { return bytes ? bytes->IsClosed() : parts->IsClosed(); }
    void Cancel() const
    {
        if (bytes)
        {
            bytes->Cancel();
        }
        else
        {
            parts->Cancel();
        }
    }
};

std::string ReadUserTicket(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw JobError(path, "cannot read the user's ticket");
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool IsRegularFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

struct Job::Impl
{
    explicit Impl(const std::atomic<int>& cancelSignal) : signal(cancelSignal) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { Release(); }

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::optional<std::pair<std::string, std::string>> failure;  // who, cause
    std::atomic<bool> cancelled{false};
    bool committing = false;  // under the mutex: from here on a signal no longer cancels the job
    const std::atomic<int>& signal;

    std::vector<LoadedFilter> filters;
    std::vector<Stage> stages;
    std::vector<Link> links;  // links[k] lies between stages[k] and stages[k + 1]
    std::unique_ptr<JobFolder> folder;
    std::shared_ptr<xps::PartStore> store;
    std::unique_ptr<TicketOverlay> overlay;
    ComPtr<IPrintReadStream> input;  // null when the first stage unpacks the input file in place
    std::unique_ptr<OutputFile> output;
    ComPtr<PropertyBag> bag;
    HANDLE printer = nullptr;
    HANDLE userToken = nullptr;

    bool Cancelled() const { return cancelled.load() || signal.load() != 0; }

    void Fail(const std::string& who, const std::string& cause)
    {
        std::lock_guard lock(mutex);
        if (!failure)
        {
            failure.emplace(who, cause);
        }
        changed.notify_all();
    }

    bool ReadsParts() const
    {
        return std::any_of(filters.begin(), filters.end(),
                           [](const LoadedFilter& loaded) { return loaded.description.reads == StreamKind::Parts; });
    }

    // Which filters, and where the host must unpack or pack between them.
    void ChooseStages(const JobSettings& settings)
    {
        for (const std::string& name : settings.filters)
        {
            const auto description = FindFilter(name);
            if (!description)
            {
                throw JobError(name, "no such filter");
            }
            filters.push_back(LoadedFilter{*description, nullptr, nullptr, S_OK});
        }
        if (filters.empty())
        {
            throw JobError("teskprint", "no filter to run");
        }
        StreamKind current = StreamKind::Bytes;  // the job's input file
        if (settings.ticket)
        {
            // The ticket goes into the job's package, so the input is unpacked even for a filter that reads bytes.
            overlay = std::make_unique<TicketOverlay>(*settings.ticket, cancelled);
            stages.push_back({Stage::Kind::Unpack, 0, StreamKind::Bytes, StreamKind::Parts});
            current = StreamKind::Parts;
        }
        for (std::size_t i = 0; i < filters.size(); ++i)
        {
            const FilterDescription& filter = filters[i].description;
            if (filter.reads != current)
            {
                stages.push_back(current == StreamKind::Bytes
                                     ? Stage{Stage::Kind::Unpack, i, StreamKind::Bytes, StreamKind::Parts}
                                     : Stage{Stage::Kind::Pack, i, StreamKind::Parts, StreamKind::Bytes});
            }
            stages.push_back({Stage::Kind::Filter, i, filter.reads, filter.writes});
            current = filter.writes;
        }
        if (current == StreamKind::Parts)
        {
            stages.push_back({Stage::Kind::Pack, filters.size(), StreamKind::Parts, StreamKind::Bytes});
        }
    }

    // Every library through its two exports.
    void LoadFilters(const std::string& driverFolder)
    {
        for (LoadedFilter& loaded : filters)
        {
            const std::string path = driverFolder + "/" + loaded.description.name + ".so";
            loaded.module = LoadLibraryW(tesklayer::WidePath(path).c_str());
            if (!loaded.module)
            {
                throw JobError(path, "cannot load the filter library");
            }
            using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
            const auto getClassObject =
                reinterpret_cast<GetClassObject>(GetProcAddress(loaded.module, "DllGetClassObject"));
            if (!getClassObject || !GetProcAddress(loaded.module, "DllCanUnloadNow"))
            {
                throw JobError(path, "not a filter library");
            }
            ComPtr<IClassFactory> factory;
            HRESULT hr = getClassObject(loaded.description.clsid, __uuidof(IClassFactory),
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
            if (SUCCEEDED(hr))
            {
                hr = factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter),
                                             reinterpret_cast<void**>(loaded.filter.ReleaseAndGetAddressOf()));
            }
            if (FAILED(hr))
            {
                throw JobError(loaded.description.name, "cannot create the filter: " + HresultText(hr));
            }
        }
    }

    // The spooler's records and the pipeline's properties.
    void PublishProperties(const JobSettings& settings)
    {
        printer = tesklayer::OpenPrinter(DriverRecord(settings.driverFolder));
        tesklayer::JobRecord record;
        record.jobId = kJobId;
        record.printerName = L"TESK";
        record.userName = settings.user;
        record.document = settings.title;
        record.datatype = L"XPS2GDI";
        tesklayer::AddJob(printer, record);
        bag = MakeObject<PropertyBag>();
        {
            VARIANT value{};
            VariantInit(&value);
            value.vt = VT_BYREF;
            value.byref = printer;
            bag->AddProperty(L"PrinterHandle", &value);
            value.vt = VT_UI4;
            value.ulVal = kJobId;
            bag->AddProperty(L"PrintJobId", &value);
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(L"TESK");
            bag->AddProperty(L"PrinterName", &value);
            VariantClear(&value);
        }
        if (!settings.fallback)
        {
            // A platform without the service (--fallback) simply lacks the property.
            const ComPtr<IXpsRasterizationFactory> rasterization =
                CheckedRasterization(render::CreateRasterizationFactory());
            if (!rasterization)
            {
                throw std::bad_alloc();
            }
            VARIANT value{};
            VariantInit(&value);
            value.vt = VT_UNKNOWN;
            value.punkVal = rasterization.Get();
            bag->AddProperty(L"MS_IXpsRasterizationFactory", &value);
        }
        if (ReadsParts())
        {
            const ComPtr<IUnknown> userTicket =
                MakeUserTicketFactory(ReadUserTicket(settings.driverFolder + "/" + kUserTicketFile));
            VARIANT value{};
            VariantInit(&value);
            value.vt = VT_UNKNOWN;
            value.punkVal = userTicket.Get();
            bag->AddProperty(L"PerUserPrintTicket", &value);
            userToken = tesklayer::CreateUserToken(settings.user);
            if (!userToken)
            {
                throw JobError("teskprint", "no security token for the user");
            }
            value.vt = VT_UI8;
            value.ullVal = reinterpret_cast<std::uintptr_t>(userToken);
            bag->AddProperty(L"UserSecurityToken", &value);
        }
    }

    // The streams: the input file, a link between each two stages, the output file.
    void OpenStreams(const JobSettings& settings)
    {
        const bool unpacks = std::any_of(stages.begin(), stages.end(),
                                         [](const Stage& stage) { return stage.kind != Stage::Kind::Filter; });
        if (unpacks || ReadsParts())
        {
            folder = std::make_unique<JobFolder>();
            try
            {
                store = xps::PartStore::Create(folder->Path());
            }
            catch (const xps::PackageError& e)
            {
                throw JobError("teskprint", e.what());
            }
        }
        if (!InputInPlace(settings))
        {
            input = OpenInputStream(settings.input, cancelled);
        }
        output = std::make_unique<OutputFile>(settings.output, cancelled);
        for (std::size_t k = 0; k + 1 < stages.size(); ++k)
        {
            Link link;
            if (stages[k].writes == StreamKind::Bytes)
            {
                link.bytes = std::make_shared<ByteChannel>();
            }
            else
            {
                link.parts = std::make_shared<PartChannel>();
            }
            links.push_back(std::move(link));
        }
    }

    // A first stage that unpacks a regular file reads it in place, with no stream between.
    bool InputInPlace(const JobSettings& settings) const
    {
        return stages.front().kind == Stage::Kind::Unpack && settings.input != "-" && IsRegularFile(settings.input);
    }

    ComPtr<IUnknown> ReaderOf(std::size_t k) const
    {
        if (k == 0)
        {
            return input;
        }
        const Link& link = links[k - 1];
        return link.bytes ? ComPtr<IUnknown>(MakeChannelReader(link.bytes))
                          : ComPtr<IUnknown>(MakePartProvider(link.parts));
    }

    ComPtr<IUnknown> WriterOf(std::size_t k) const
    {
        if (k + 1 == stages.size())
        {
            return output->Stream();
        }
        const Link& link = links[k];
        return link.bytes ? ComPtr<IUnknown>(MakeChannelWriter(link.bytes))
                          : ComPtr<IUnknown>(MakePartConsumer(link.parts, store));
    }

    bool OutputClosed(std::size_t k) const { return k + 1 == stages.size() ? output->IsClosed() : links[k].IsClosed(); }

    // Who a host stage's trouble is about: the package it reads, or the filter whose parts it packs.
    std::string SourceName(std::size_t k, const JobSettings& settings) const
    {
        if (k == 0)
        {
            return settings.input == "-" ? std::string("stdin") : settings.input;
        }
        const Stage& before = stages[k - 1];
        return before.kind == Stage::Kind::Filter ? filters[before.filter].description.name + "'s output"
                                                  : std::string("teskprint");
    }

    // Initialises every filter with its reader and writer, and makes the host's unpacking and packing stages,
    // which are returned in stage order.
    std::vector<std::function<void()>> InitializeStages(Job& job, const JobSettings& settings)
    {
        std::vector<std::function<void()>> hostStages;
        const bool inPlace = InputInPlace(settings);
        for (std::size_t k = 0; k < stages.size(); ++k)
        {
            const Stage& stage = stages[k];
            if (stage.kind == Stage::Kind::Filter)
            {
                auto communicator = MakeObject<Communicator>(ReaderOf(k), WriterOf(k));
                auto control = MakeObject<ManagerControl>(job, stage.filter);
                tesklayer::ClearErrorTextOfThread();
                const HRESULT hr =
                    filters[stage.filter].filter->InitializeFilter(communicator.Get(), bag.Get(), control.Get());
                if (FAILED(hr))
                {
                    const std::string text = tesklayer::LastErrorTextOfThread();
                    throw JobError(filters[stage.filter].description.name, text.empty() ? HresultText(hr) : text);
                }
                continue;
            }
            if (stage.kind == Stage::Kind::Unpack)
            {
                PackageSource source{SourceName(k, settings), inPlace && k == 0 ? settings.input : std::string(),
                                     nullptr};
                if (source.path.empty())
                {
                    ReaderOf(k).As(&source.stream);
                }
                const TicketOverlay* ticket = k == 0 ? overlay.get() : nullptr;
                hostStages.emplace_back([this, source, ticket, k]
                                        { Unpack(source, *folder, store, *links[k].parts, ticket); });
                continue;
            }
            ComPtr<IPrintWriteStream> out;
            WriterOf(k).As(&out);
            const std::string who = filters[stages[k - 1].filter].description.name;
            hostStages.emplace_back([this, out, who, k] { Pack(*links[k - 1].parts, *folder, *out.Get(), who); });
        }
        input.Reset();
        return hostStages;
    }

    void RunHostStage(const std::function<void()>& run)
    {
        try
        {
            run();
        }
        catch (const JobError& e)
        {
            if (!Cancelled())
            {
                Fail(e.Who(), e.Cause());
            }
        }
        catch (const std::exception& e)
        {
            if (!Cancelled())
            {
                Fail("teskprint", e.what());
            }
        }
    }

    void RunFilter(std::size_t k)
    {
        LoadedFilter& loaded = filters[stages[k].filter];
        tesklayer::ClearErrorTextOfThread();
        xps::ClearReadFailureOfThread();
        ClearOutputFailureOfThread();
        loaded.result = loaded.filter->StartOperation();
        if (FAILED(loaded.result))
        {
            Fail(loaded.description.name, FailureOfThread(loaded.result));
        }
        else if (!OutputClosed(k))
        {
            // Its output may be incomplete, and the next stage would wait for the rest for ever.
            Fail(loaded.description.name, "returned without closing its output");
        }
    }

    // Every stage on a thread of its own. Returns when all have finished; on a failure or a signal every filter
    // is shut down at once and every link cancelled, so that nothing waits.
    void RunStages(const std::vector<std::function<void()>>& hostStages)
    {
        std::vector<std::thread> threads;
        running = stages.size();
        std::size_t nextHostStage = 0;
        for (std::size_t k = 0; k < stages.size(); ++k)
        {
            const bool isFilter = stages[k].kind == Stage::Kind::Filter;
            const std::function<void()>* hostStage = isFilter ? nullptr : &hostStages[nextHostStage++];
            threads.emplace_back(
                [this, k, hostStage]
                {
                    if (hostStage)
                    {
                        RunHostStage(*hostStage);
                    }
                    else
                    {
                        RunFilter(k);
                    }
                    std::lock_guard lock(mutex);
                    --running;
                    changed.notify_all();
                });
        }
        bool stopping = false;
        {
            // Decided under the lock: a filter may still be failing on another thread.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return running == 0 || failure || Cancelled(); });
            stopping = failure.has_value() || Cancelled();
        }
        if (stopping)
        {
            cancelled = true;
            for (const Link& link : links)
            {
                link.Cancel();
            }
        }
        // At once on a failure or a signal; otherwise now that all have returned.
        for (LoadedFilter& loaded : filters)
        {
            loaded.filter->ShutdownOperation();
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }

    // Filters first, then what they held, then their libraries and the spooler's records.
    void Release()
    {
        for (LoadedFilter& loaded : filters)
        {
            loaded.filter.Reset();
        }
        bag.Reset();
        input.Reset();
        links.clear();
        // The job's own files go with the job, not with this object.
        store.reset();
        folder.reset();
        for (LoadedFilter& loaded : filters)
        {
            if (loaded.module)
            {
                FreeLibrary(loaded.module);
                loaded.module = nullptr;
            }
        }
        if (printer)
        {
            tesklayer::ClosePrinter(printer);
            printer = nullptr;
        }
        if (userToken)
        {
            tesklayer::CloseUserToken(userToken);
            userToken = nullptr;
        }
    }
};

Job::Job(JobSettings settings) : m_settings(std::move(settings)), m_impl(std::make_unique<Impl>(m_cancelSignal)) {}

Job::~Job() = default;

void Job::ReportFailure(std::size_t filter, const std::string& cause)
{
    m_impl->Fail(m_impl->filters.at(filter).description.name, cause);
}

void Job::Cancel(int signal)
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->committing)
    {
        return;  // the job has succeeded; only its output's name is still to be given
    }
    m_cancelSignal.store(signal);
    m_impl->cancelled = true;
    m_impl->changed.notify_all();
}

void Job::Run()
{
    Impl& job = *m_impl;
    job.ChooseStages(m_settings);
    {
        // A filter learns at its creation which Windows it runs on: --fallback presents one that predates the XPS
        // rasterization service, so that the raster filter prints through the driver's rasteriser program. The
        // platform presents one Windows to the whole process, so jobs side by side create their filters in turn.
        static std::mutex creating;
        std::lock_guard lock(creating);
        tesklayer::PresentWindows(m_settings.fallback ? tesklayer::WindowsWithoutRasterizationService()
                                                      : tesklayer::CurrentWindows());
        job.LoadFilters(m_settings.driverFolder);
    }
    try
    {
        job.PublishProperties(m_settings);
        job.OpenStreams(m_settings);
        job.RunStages(job.InitializeStages(*this, m_settings));
    }
    catch (...)
    {
        // A job that could not even start still leaves nothing behind.
        if (job.output)
        {
            job.output->Discard();
        }
        job.Release();
        throw;
    }

    // A signal comes first: what failed after it failed because the job was being stopped.
    const bool signalled = m_cancelSignal.load() != 0 || (job.Cancelled() && !job.failure);
    if (signalled || job.failure)
    {
        job.output->Discard();
        job.Release();
        throw signalled ? JobError("teskprint", "cancelled") : JobError(job.failure->first, job.failure->second);
    }
    job.Release();
    {
        // Either a signal cancels the job or the output takes its name, never both: once committing, the job has
        // succeeded, and a signal that comes later changes nothing.
        std::lock_guard lock(job.mutex);
        if (m_cancelSignal.load() != 0)
        {
            job.output->Discard();
            throw JobError("teskprint", "cancelled");
        }
        job.committing = true;
    }
    try
    {
        job.output->Commit();
    }
    catch (...)
    {
        job.output->Discard();
        throw;
    }
}

}  // namespace host

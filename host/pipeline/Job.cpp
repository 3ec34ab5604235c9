#include "pipeline/Job.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <filterpipeline.h>
#include <strsafe.h>
#include <tesklayer/Host.h>
#include <wrl/client.h>

#include "com/ComObject.h"
#include "pipeline/ByteChannel.h"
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

std::string HresultText(HRESULT hr)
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
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
    return message.empty() ? std::string("error ") + code : message + " (" + code + ")";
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

    HRESULT STDMETHODCALLTYPE RequestReader(void** ppIReader) override { return Hand(m_reader, ppIReader); }
    HRESULT STDMETHODCALLTYPE RequestWriter(void** ppIWriter) override { return Hand(m_writer, ppIWriter); }

private:
    static HRESULT Hand(const ComPtr<IUnknown>& object, void** out)
    {
        if (!out)
        {
            return E_POINTER;
        }
        *out = nullptr;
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

// Why a filter failed, as the thread that ran it knows: a part that could not be read is the cause that matters,
// then what the filter last wrote as an error, then its HRESULT.
std::string FailureOfThread(HRESULT hr)
{
    std::string text = xps::LastReadFailureOfThread();
    if (text.empty())
    {
        text = tesklayer::LastErrorTextOfThread();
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
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::optional<std::pair<std::string, std::string>> failure;  // who, cause
    std::atomic<bool> cancelled{false};

    std::vector<LoadedFilter> filters;
    std::vector<Stage> stages;
    std::vector<Link> links;  // links[k] lies between stages[k] and stages[k + 1]
    std::unique_ptr<JobFolder> folder;
    std::shared_ptr<xps::PartStore> store;
    std::unique_ptr<TicketOverlay> overlay;
    std::unique_ptr<OutputFile> output;
    HANDLE printer = nullptr;
    HANDLE userToken = nullptr;

    void Fail(const std::string& who, const std::string& cause)
    {
        std::lock_guard lock(mutex);
        if (!failure)
        {
            failure.emplace(who, cause);
        }
        changed.notify_all();
    }
};

Job::Job(JobSettings settings) : m_settings(std::move(settings)), m_impl(std::make_unique<Impl>()) {}

Job::~Job() = default;

void Job::ReportFailure(std::size_t filter, const std::string& cause)
{
    m_impl->Fail(m_impl->filters.at(filter).description.name, cause);
}

void Job::Cancel(int signal)
{
    m_cancelSignal.store(signal);
    std::lock_guard lock(m_impl->mutex);
    m_impl->cancelled = true;
    m_impl->changed.notify_all();
}

void Job::Run()
{
    Impl& job = *m_impl;
    const auto cancelled = [&] { return job.cancelled.load() || m_cancelSignal.load() != 0; };

    // Which filters, and where the host must unpack or pack between them.
    for (const std::string& name : m_settings.filters)
    {
        const auto description = FindFilter(name);
        if (!description)
        {
            throw JobError(name, "no such filter");
        }
        job.filters.push_back(LoadedFilter{*description, nullptr, nullptr, S_OK});
    }
    if (job.filters.empty())
    {
        throw JobError("teskprint", "no filter to run");
    }
    StreamKind current = StreamKind::Bytes;  // the job's input file
    if (m_settings.ticket)
    {
        // The ticket goes into the job's package, so the input is unpacked even for a filter that reads bytes.
        job.overlay = std::make_unique<TicketOverlay>(*m_settings.ticket);
        job.stages.push_back({Stage::Kind::Unpack, 0, StreamKind::Bytes, StreamKind::Parts});
        current = StreamKind::Parts;
    }
    for (std::size_t i = 0; i < job.filters.size(); ++i)
    {
        const FilterDescription& filter = job.filters[i].description;
        if (filter.reads != current)
        {
            job.stages.push_back(current == StreamKind::Bytes
                                     ? Stage{Stage::Kind::Unpack, i, StreamKind::Bytes, StreamKind::Parts}
                                     : Stage{Stage::Kind::Pack, i, StreamKind::Parts, StreamKind::Bytes});
        }
        job.stages.push_back({Stage::Kind::Filter, i, filter.reads, filter.writes});
        current = filter.writes;
    }
    if (current == StreamKind::Parts)
    {
        job.stages.push_back({Stage::Kind::Pack, job.filters.size(), StreamKind::Parts, StreamKind::Bytes});
    }
    const bool readsParts =
        std::any_of(job.filters.begin(), job.filters.end(),
                    [](const LoadedFilter& loaded) { return loaded.description.reads == StreamKind::Parts; });

    // Load every library through its two exports.
    for (LoadedFilter& loaded : job.filters)
    {
        const std::string path = m_settings.driverFolder + "/" + loaded.description.name + ".so";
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

    // The spooler's records and the pipeline's properties.
    job.printer = tesklayer::OpenPrinter(DriverRecord(m_settings.driverFolder));
    tesklayer::JobRecord record;
    record.jobId = kJobId;
    record.printerName = L"TESK";
    record.userName = m_settings.user;
    record.document = m_settings.title;
    record.datatype = L"XPS2GDI";
    tesklayer::AddJob(job.printer, record);
    auto bag = MakeObject<PropertyBag>();
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BYREF;
        value.byref = job.printer;
        bag->AddProperty(L"PrinterHandle", &value);
        value.vt = VT_UI4;
        value.ulVal = kJobId;
        bag->AddProperty(L"PrintJobId", &value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(L"TESK");
        bag->AddProperty(L"PrinterName", &value);
        VariantClear(&value);
    }
    if (!m_settings.fallback)
    {
        // A platform without the service (--fallback) simply lacks the property.
        const ComPtr<IXpsRasterizationFactory> rasterization = render::CreateRasterizationFactory();
        if (!rasterization)
        {
            throw std::bad_alloc();
        }
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = rasterization.Get();
        bag->AddProperty(L"MS_IXpsRasterizationFactory", &value);
    }
    if (readsParts)
    {
        const ComPtr<IUnknown> userTicket =
            MakeUserTicketFactory(ReadUserTicket(m_settings.driverFolder + "/" + kUserTicketFile));
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = userTicket.Get();
        bag->AddProperty(L"PerUserPrintTicket", &value);
        job.userToken = tesklayer::CreateUserToken(m_settings.user);
        if (!job.userToken)
        {
            throw JobError("teskprint", "no security token for the user");
        }
        value.vt = VT_UI8;
        value.ullVal = reinterpret_cast<std::uintptr_t>(job.userToken);
        bag->AddProperty(L"UserSecurityToken", &value);
    }

    // The streams: the input file, a channel between each two stages, the output file.
    const bool unpacks = std::any_of(job.stages.begin(), job.stages.end(),
                                     [](const Stage& stage) { return stage.kind != Stage::Kind::Filter; });
    if (unpacks || readsParts)
    {
        job.folder = std::make_unique<JobFolder>();
        try
        {
            job.store = xps::PartStore::Create(job.folder->Path());
        }
        catch (const xps::PackageError& e)
        {
            throw JobError("teskprint", e.what());
        }
    }
    const bool inputInPlace =
        job.stages.front().kind == Stage::Kind::Unpack && m_settings.input != "-" && IsRegularFile(m_settings.input);
    ComPtr<IPrintReadStream> input;
    if (!inputInPlace)
    {
        input = OpenInputStream(m_settings.input, job.cancelled);
    }
    job.output = std::make_unique<OutputFile>(m_settings.output, job.cancelled);
    for (std::size_t k = 0; k + 1 < job.stages.size(); ++k)
    {
        Link link;
        if (job.stages[k].writes == StreamKind::Bytes)
        {
            link.bytes = std::make_shared<ByteChannel>();
        }
        else
        {
            link.parts = std::make_shared<PartChannel>();
        }
        job.links.push_back(std::move(link));
    }
    const auto readerOf = [&](std::size_t k) -> ComPtr<IUnknown>
    {
        if (k == 0)
        {
            return input;
        }
        const Link& link = job.links[k - 1];
        return link.bytes ? ComPtr<IUnknown>(MakeChannelReader(link.bytes))
                          : ComPtr<IUnknown>(MakePartProvider(link.parts));
    };
    const auto writerOf = [&](std::size_t k) -> ComPtr<IUnknown>
    {
        if (k + 1 == job.stages.size())
        {
            return job.output->Stream();
        }
        const Link& link = job.links[k];
        return link.bytes ? ComPtr<IUnknown>(MakeChannelWriter(link.bytes))
                          : ComPtr<IUnknown>(MakePartConsumer(link.parts, job.store));
    };
    const auto outputClosed = [&](std::size_t k)
    { return k + 1 == job.stages.size() ? job.output->IsClosed() : job.links[k].IsClosed(); };
    // Who a host stage's trouble is about: the package it reads, or the filter whose parts it packs.
    const auto sourceName = [&](std::size_t k) -> std::string
    {
        if (k == 0)
        {
            return m_settings.input == "-" ? std::string("stdin") : m_settings.input;
        }
        const Stage& before = job.stages[k - 1];
        return before.kind == Stage::Kind::Filter ? job.filters[before.filter].description.name + "'s output"
                                                  : std::string("teskprint");
    };

    const auto stopEverything = [&]
    {
        job.cancelled = true;
        for (const Link& link : job.links)
        {
            link.Cancel();
        }
    };

    std::vector<std::function<void()>> hostStages;
    for (std::size_t k = 0; k < job.stages.size(); ++k)
    {
        const Stage& stage = job.stages[k];
        if (stage.kind == Stage::Kind::Filter)
        {
            auto communicator = MakeObject<Communicator>(readerOf(k), writerOf(k));
            auto control = MakeObject<ManagerControl>(*this, stage.filter);
            tesklayer::ClearErrorTextOfThread();
            const HRESULT hr =
                job.filters[stage.filter].filter->InitializeFilter(communicator.Get(), bag.Get(), control.Get());
            if (FAILED(hr))
            {
                const std::string text = tesklayer::LastErrorTextOfThread();
                throw JobError(job.filters[stage.filter].description.name, text.empty() ? HresultText(hr) : text);
            }
            continue;
        }
        if (stage.kind == Stage::Kind::Unpack)
        {
            PackageSource source{sourceName(k), inputInPlace && k == 0 ? m_settings.input : std::string(), nullptr};
            if (source.path.empty())
            {
                readerOf(k).As(&source.stream);
            }
            const TicketOverlay* overlay = k == 0 ? job.overlay.get() : nullptr;
            hostStages.push_back([&job, source, overlay, k]
                                 { Unpack(source, *job.folder, job.store, *job.links[k].parts, overlay); });
            continue;
        }
        ComPtr<IPrintWriteStream> out;
        writerOf(k).As(&out);
        const std::string who = job.filters[job.stages[k - 1].filter].description.name;
        hostStages.push_back([&job, out, who, k] { Pack(*job.links[k - 1].parts, *job.folder, *out.Get(), who); });
    }
    input.Reset();

    std::vector<std::thread> threads;
    job.running = job.stages.size();
    std::size_t nextHostStage = 0;
    for (std::size_t k = 0; k < job.stages.size(); ++k)
    {
        const Stage& stage = job.stages[k];
        if (stage.kind != Stage::Kind::Filter)
        {
            threads.emplace_back(
                [&job, &cancelled, run = hostStages[nextHostStage++]]
                {
                    try
                    {
                        run();
                    }
                    catch (const JobError& e)
                    {
                        if (!cancelled())
                        {
                            job.Fail(e.Who(), e.Cause());
                        }
                    }
                    catch (const std::exception& e)
                    {
                        if (!cancelled())
                        {
                            job.Fail("teskprint", e.what());
                        }
                    }
                    std::lock_guard lock(job.mutex);
                    --job.running;
                    job.changed.notify_all();
                });
            continue;
        }
        threads.emplace_back(
            [&job, &outputClosed, k, i = stage.filter]
            {
                LoadedFilter& loaded = job.filters[i];
                tesklayer::ClearErrorTextOfThread();
                xps::ClearReadFailureOfThread();
                loaded.result = loaded.filter->StartOperation();
                if (FAILED(loaded.result))
                {
                    job.Fail(loaded.description.name, FailureOfThread(loaded.result));
                }
                else if (!outputClosed(k))
                {
                    // Its output may be incomplete, and the next stage would wait for the rest for ever.
                    job.Fail(loaded.description.name, "returned without closing its output");
                }
                std::lock_guard lock(job.mutex);
                --job.running;
                job.changed.notify_all();
            });
    }

    {
        std::unique_lock lock(job.mutex);
        job.changed.wait(lock, [&] { return job.running == 0 || job.failure || cancelled(); });
    }
    const bool stopped = job.failure.has_value() || cancelled();
    if (stopped)
    {
        stopEverything();
    }
    // At once on a failure or a signal; otherwise now that all have returned.
    for (LoadedFilter& loaded : job.filters)
    {
        loaded.filter->ShutdownOperation();
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    const auto release = [&]
    {
        for (LoadedFilter& loaded : job.filters)
        {
            loaded.filter.Reset();
        }
        bag.Reset();
        job.links.clear();
        for (LoadedFilter& loaded : job.filters)
        {
            if (loaded.module)
            {
                FreeLibrary(loaded.module);
                loaded.module = nullptr;
            }
        }
        tesklayer::ClosePrinter(job.printer);
        if (job.userToken)
        {
            tesklayer::CloseUserToken(job.userToken);
            job.userToken = nullptr;
        }
    };

    // A signal comes first: what failed after it failed because the job was being stopped.
    if (m_cancelSignal.load() != 0 || (cancelled() && !job.failure))
    {
        job.output->Discard();
        release();
        throw JobError("teskprint", "cancelled");
    }
    if (job.failure)
    {
        job.output->Discard();
        release();
        throw JobError(job.failure->first, job.failure->second);
    }
    release();
    job.output->Commit();
}

}  // namespace host

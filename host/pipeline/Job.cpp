#include "pipeline/Job.h"

#include <dirent.h>
#include <algorithm>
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
#include "pipeline/PropertyBag.h"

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

class ManagerControl final : public ComObject<IPrintPipelineManagerControl>
{
public:
    ManagerControl(Job& job, std::size_t filter) : m_job(job), m_filter(filter) {}

    HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT hrReason, IImgErrorInfo*) override
    {
        const std::string text = tesklayer::LastErrorTextOfThread();
        m_job.ReportFailure(m_filter, !text.empty()      ? text
                                      : FAILED(hrReason) ? HresultText(hrReason)
                                                         : std::string("stopped the job"));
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

}  // namespace

struct Job::Impl
{
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::optional<std::pair<std::string, std::string>> failure;  // who, cause
    std::atomic<bool> cancelled{false};

    std::vector<LoadedFilter> filters;
    std::vector<std::shared_ptr<ByteChannel>> channels;
    std::unique_ptr<OutputFile> output;
    HANDLE printer = nullptr;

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

Job::Job(JobSettings settings) : m_settings(std::move(settings)) {}

Job::~Job()
{
    delete m_impl;
}

void Job::ReportFailure(std::size_t filter, const std::string& cause)
{
    m_impl->Fail(m_impl->filters.at(filter).description.name, cause);
}

void Job::Cancel(int signal)
{
    m_cancelSignal.store(signal);
    if (Impl* impl = m_impl)
    {
        std::lock_guard lock(impl->mutex);
        impl->cancelled = true;
        impl->changed.notify_all();
    }
}

void Job::Run()
{
    m_impl = new Impl;
    Impl& job = *m_impl;
    const auto cancelled = [&] { return job.cancelled.load() || m_cancelSignal.load() != 0; };

    // Which filters, and whether each one's input is what the one before it writes.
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
    for (std::size_t i = 0; i < job.filters.size(); ++i)
    {
        const FilterDescription& filter = job.filters[i].description;
        const StreamKind before = i == 0 ? StreamKind::Bytes : job.filters[i - 1].description.writes;
        if (filter.reads != before || (i + 1 == job.filters.size() && filter.writes != StreamKind::Bytes))
        {
            throw JobError(filter.name, "its XPS parts cannot be carried to or from the neighbouring stage");
        }
    }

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

    // The streams: the input file, a channel between each two filters, the output file.
    ComPtr<IPrintReadStream> input = OpenInputStream(m_settings.input, job.cancelled);
    job.output = std::make_unique<OutputFile>(m_settings.output, job.cancelled);
    std::vector<ComPtr<IUnknown>> readers{input};
    std::vector<ComPtr<IUnknown>> writers;
    for (std::size_t i = 1; i < job.filters.size(); ++i)
    {
        job.channels.push_back(std::make_shared<ByteChannel>());
        writers.push_back(MakeChannelWriter(job.channels.back()));
        readers.push_back(MakeChannelReader(job.channels.back()));
    }
    writers.push_back(job.output->Stream());

    const auto stopEverything = [&]
    {
        job.cancelled = true;
        for (const auto& channel : job.channels)
        {
            channel->Cancel();
        }
    };

    for (std::size_t i = 0; i < job.filters.size(); ++i)
    {
        auto communicator = MakeObject<Communicator>(readers[i], writers[i]);
        auto control = MakeObject<ManagerControl>(*this, i);
        tesklayer::ClearErrorTextOfThread();
        const HRESULT hr = job.filters[i].filter->InitializeFilter(communicator.Get(), bag.Get(), control.Get());
        if (FAILED(hr))
        {
            const std::string text = tesklayer::LastErrorTextOfThread();
            throw JobError(job.filters[i].description.name, text.empty() ? HresultText(hr) : text);
        }
    }
    readers.clear();
    writers.clear();
    input.Reset();

    std::vector<std::thread> threads;
    job.running = job.filters.size();
    for (std::size_t i = 0; i < job.filters.size(); ++i)
    {
        threads.emplace_back(
            [&job, i]
            {
                LoadedFilter& loaded = job.filters[i];
                tesklayer::ClearErrorTextOfThread();
                loaded.result = loaded.filter->StartOperation();
                if (FAILED(loaded.result))
                {
                    const std::string text = tesklayer::LastErrorTextOfThread();
                    job.Fail(loaded.description.name, text.empty() ? HresultText(loaded.result) : text);
                }
                else if (!(i < job.channels.size() ? job.channels[i]->IsClosed() : job.output->IsClosed()))
                {
                    // Its output may be incomplete, and the next filter would wait for the rest for ever.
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
        for (LoadedFilter& loaded : job.filters)
        {
            if (loaded.module)
            {
                FreeLibrary(loaded.module);
                loaded.module = nullptr;
            }
        }
        tesklayer::ClosePrinter(job.printer);
    };

    if (cancelled() && !job.failure)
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

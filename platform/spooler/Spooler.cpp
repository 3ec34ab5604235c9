#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <tesklayer/Host.h>
#include <winspool.h>

#include "Layer.h"
#include "spooler/PrinterLookup.h"

namespace
{

struct Printer
{
    tesklayer::PrinterRecord record;
    std::map<DWORD, tesklayer::JobRecord> jobs;
};

std::mutex g_spoolerMutex;
std::map<HANDLE, std::unique_ptr<Printer>> g_printers;

Printer* Find(HANDLE handle)
{
    const auto found = g_printers.find(handle);
    return found == g_printers.end() ? nullptr : found->second.get();
}

// Lays a record out as the spooler does: the fixed part first, then its strings, all in the caller's buffer.
class RecordWriter
{
public:
    explicit RecordWriter(std::size_t fixedSize) : m_bytes(fixedSize) {}

    // Appends a string and returns its offset, or -1 for a null string.
    std::ptrdiff_t Add(const std::wstring& text) { return Add(text.c_str(), text.size() + 1); }
    std::ptrdiff_t Add(const wchar_t* text, std::size_t characters)
    {
        const std::size_t offset = m_bytes.size();
        m_bytes.resize(offset + characters * sizeof(wchar_t));
        std::memcpy(m_bytes.data() + offset, text, characters * sizeof(wchar_t));
        return static_cast<std::ptrdiff_t>(offset);
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

BOOL CopyOut(const RecordWriter& writer, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    if (needed)
    {
        *needed = static_cast<DWORD>(writer.Size());
    }
    if (!buffer || size < writer.Size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, writer.Bytes().data(), writer.Size());
    return TRUE;
}

LPWSTR At(LPBYTE buffer, std::ptrdiff_t offset)
{
    return reinterpret_cast<LPWSTR>(buffer + offset);
}

}  // namespace

namespace tesklayer
{

HANDLE OpenPrinter(const PrinterRecord& printer)
{
    auto entry = std::make_unique<Printer>();
    entry->record = printer;
    HANDLE handle = entry.get();
    std::lock_guard lock(g_spoolerMutex);
    g_printers.emplace(handle, std::move(entry));
    return handle;
}

void AddJob(HANDLE printer, const JobRecord& job)
{
    std::lock_guard lock(g_spoolerMutex);
    if (Printer* found = Find(printer))
    {
        found->jobs[job.jobId] = job;
    }
}

void ClosePrinter(HANDLE printer)
{
    std::lock_guard lock(g_spoolerMutex);
    g_printers.erase(printer);
}

std::optional<PrinterRecord> spooler::FindPrinter(const std::wstring& name)
{
    std::lock_guard lock(g_spoolerMutex);
    for (const auto& [handle, printer] : g_printers)
    {
        if (printer->record.name == name)
        {
            return printer->record;
        }
    }
    return std::nullopt;
}

}  // namespace tesklayer

extern "C"
{
    BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                  LPDWORD pcbNeeded)
    {
        std::lock_guard lock(g_spoolerMutex);
        const Printer* printer = Find(hPrinter);
        if (!printer)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (Level != 3)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const tesklayer::PrinterRecord& r = printer->record;
        RecordWriter writer(sizeof(DRIVER_INFO_3W));
        const auto name = writer.Add(r.driverName);
        const auto environment = writer.Add(r.environment);
        const auto driverPath = writer.Add(r.driverPath);
        const auto dataFile = writer.Add(r.dataFile);
        const auto configFile = writer.Add(r.configFile);
        const auto helpFile = writer.Add(r.helpFile);
        std::wstring list;
        for (const std::wstring& file : r.dependentFiles)
        {
            list += file;
            list += L'\0';
        }
        list += L'\0';
        const auto dependentFiles = writer.Add(list.data(), list.size());
        if (!CopyOut(writer, pDriverInfo, cbBuf, pcbNeeded))
        {
            return FALSE;
        }
        DRIVER_INFO_3W info{};
        info.cVersion = 3;
        info.pName = At(pDriverInfo, name);
        info.pEnvironment = At(pDriverInfo, environment);
        info.pDriverPath = At(pDriverInfo, driverPath);
        info.pDataFile = At(pDriverInfo, dataFile);
        info.pConfigFile = At(pDriverInfo, configFile);
        info.pHelpFile = At(pDriverInfo, helpFile);
        info.pDependentFiles = At(pDriverInfo, dependentFiles);
        std::memcpy(pDriverInfo, &info, sizeof info);
        return TRUE;
    }

    BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded)
    {
        std::lock_guard lock(g_spoolerMutex);
        const Printer* printer = Find(hPrinter);
        if (!printer)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        const auto found = printer->jobs.find(JobId);
        if (found == printer->jobs.end() || Level != 2)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const tesklayer::JobRecord& j = found->second;
        RecordWriter writer(sizeof(JOB_INFO_2W));
        const auto printerName = writer.Add(j.printerName);
        const auto machineName = writer.Add(j.machineName);
        const auto userName = writer.Add(j.userName);
        const auto document = writer.Add(j.document);
        const auto datatype = writer.Add(j.datatype);
        const auto driverName = writer.Add(printer->record.driverName);
        if (!CopyOut(writer, pJob, cbBuf, pcbNeeded))
        {
            return FALSE;
        }
        JOB_INFO_2W info{};
        info.JobId = j.jobId;
        info.pPrinterName = At(pJob, printerName);
        info.pMachineName = At(pJob, machineName);
        info.pUserName = At(pJob, userName);
        info.pDocument = At(pJob, document);
        info.pDatatype = At(pJob, datatype);
        info.pDriverName = At(pJob, driverName);
        info.TotalPages = j.totalPages;
        info.PagesPrinted = j.pagesPrinted;
        std::memcpy(pJob, &info, sizeof info);
        return TRUE;
    }

}  // extern "C"

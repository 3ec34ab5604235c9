#include "LogOutputXpsFilter.h"

#include <atomic>
#include <ios>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <atlbase.h>
#include <boost/format.hpp>

#include "exception/Check.h"

namespace spooltap
{
namespace
{

constexpr ULONG kCopyBufferBytes = 102400;
constexpr wchar_t kFallbackPattern[] = L"c:\\temp\\log%d.xps";
constexpr wchar_t kTemporaryPrefix[] = L"tsk";

std::atomic<int> g_jobNumber{0};

// The pattern's text with no argument bound: empty exactly when the pattern is empty or only placeholders.
std::wstring LiteralText(boost::wformat pattern)
{
    pattern.exceptions(boost::io::no_error_bits);
    return pattern.str();
}

// The spool file: its name and the one handle through which the job's bytes go in and come back, so that what
// comes back is what this job wrote, whatever happens to the name meanwhile.
class File
{
public:
    File(std::wstring name, HANDLE handle, std::wstring keptName = {})
        : m_name(std::move(name)), m_keptName(std::move(keptName)), m_handle(handle)
    {
    }
    File(File&& other) noexcept
        : m_name(std::move(other.m_name)),
          m_keptName(std::move(other.m_keptName)),
          m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {
    }
    File& operator=(File&&) = delete;
    ~File() { Close(); }

    const std::wstring& Name() const { return m_name; }
    // The name the file takes once the job is done, when it is not its own yet.
    const std::wstring& KeptName() const { return m_keptName; }

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    // False when the close may have lost written data.
    bool Close()
    {
        if (!IsOpen())
        {
            return true;
        }
        const bool closed = CloseHandle(m_handle) != FALSE;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    std::wstring m_name;
    std::wstring m_keptName;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// A spool file that cannot be made, written or read back fails the job: its bytes would otherwise be lost.
[[noreturn]] void FailOnFile(const char* what, const std::wstring& name,
                             std::source_location where = std::source_location::current())
{
    const DWORD error = GetLastError();
    std::string reason = base::exception::FormatHresultMessage(error == NO_ERROR ? E_FAIL : HRESULT_FROM_WIN32(error));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
    {
        reason.pop_back();
    }
    std::vector<char> narrow(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr)) + 1);
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    base::exception::Fail<std::runtime_error>(std::string(what) + " " + narrow.data() + ": " + reason, where);
}

// Creates every missing folder above the file.
void CreateParentFolders(const std::wstring& fileName)
{
    const std::size_t end = fileName.find_last_of(L"\\/");
    if (end == std::wstring::npos || end == 0)
    {
        return;
    }
    for (std::size_t at = fileName.find_first_of(L"\\/", 1); at != std::wstring::npos && at <= end;
         at = fileName.find_first_of(L"\\/", at + 1))
    {
        const std::wstring folder = fileName.substr(0, at);
        if (folder.size() == 2 && folder[1] == L':')
        {
            continue;  // a drive
        }
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        {
            FailOnFile("cannot create the folder", folder);
        }
    }
}

// Whether every directive of the pattern is narrower than a path: a field is at least as wide as its width, and a
// tabulation reaches its column, so a wider one cannot give a name that fits. The widths are boost's own reading of
// the pattern, seen by a manipulator applied to each directive's stream state, which it leaves as it was.
std::streamsize g_probedWidth = 0;  // under the mutex of FieldsFitAPath
std::ios_base& ProbeWidth(std::ios_base& stream)
{
    g_probedWidth = stream.width();
    return stream;
}

bool FieldsFitAPath(boost::wformat pattern)
{
    static std::mutex probing;
    std::lock_guard lock(probing);
    pattern.exceptions(boost::io::out_of_range_bit);
    for (int item = 1;; ++item)
    {
        try
        {
            pattern.modify_item(item, ProbeWidth);
        }
        catch (const boost::io::out_of_range&)
        {
            return true;  // every directive looked at
        }
        if (g_probedWidth >= static_cast<std::streamsize>(MAX_PATH))
        {
            return false;
        }
    }
}

// A name is a path: like the platform's formatting into a buffer of MAX_PATH characters, a pattern that would
// expand past it fails, before anything of that size is made.
[[noreturn]] void FailOnLongName()
{
    base::exception::Fail<std::runtime_error>("LogOutput pattern expands past the 259 characters of a path.");
}

std::wstring FittingName(std::wstring name)
{
    if (name.size() >= MAX_PATH)
    {
        FailOnLongName();
    }
    return name;
}

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::wstring& name, DWORD disposition)
{
    return CreateFileW(name.c_str(), kReadWrite, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A numbered copy takes the next number whose name no file holds, as the counter of a process that ran every
// job would give it; a pattern that runs out of names (one that shows only part of the number) fails.
File CreateNumberedCopy(const boost::wformat& pattern)
{
    std::set<std::wstring> taken;
    for (;;)
    {
        const std::wstring name = FittingName((boost::wformat(pattern) % ++g_jobNumber).str());
        if (!taken.insert(name).second)
        {
            SetLastError(ERROR_FILE_EXISTS);
            FailOnFile("cannot create the spool file", name);
        }
        CreateParentFolders(name);
        const HANDLE handle = Open(name, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE)
        {
            return {name, handle};
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
        {
            FailOnFile("cannot create the spool file", name);
        }
    }
}

// The spool file, made and open.
File CreateSpoolFile(const boost::wformat& configured)
{
    if (!FieldsFitAPath(configured))
    {
        FailOnLongName();
    }
    boost::wformat pattern = configured;
    if (FittingName(LiteralText(pattern)).empty())
    {
        wchar_t folder[MAX_PATH] = {};
        wchar_t name[MAX_PATH] = {};
        const DWORD length = GetTempPathW(MAX_PATH, folder);
        if (length > 0 && length < MAX_PATH && GetTempFileNameW(folder, kTemporaryPrefix, 0, name) != 0)
        {
            // Taken literally: a percent sign in the folder is part of the name. The file is new and ours.
            const HANDLE handle = Open(name, TRUNCATE_EXISTING);
            if (handle == INVALID_HANDLE_VALUE)
            {
                FailOnFile("cannot create the spool file", name);
            }
            return {name, handle};
        }
        pattern = boost::wformat(kFallbackPattern);
    }
    switch (pattern.expected_args())
    {
        case 0:
        {
            // One name for every job, each replacing the last copy. Jobs side by side must not write into one
            // file, so the job's bytes go to a new file beside the name, which takes the name at the end.
            const std::wstring name = FittingName(LiteralText(pattern));
            CreateParentFolders(name);
            const std::size_t slash = name.find_last_of(L"\\/");
            const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : name.substr(0, slash + 1);
            wchar_t own[MAX_PATH] = {};
            const HANDLE handle = GetTempFileNameW(folder.c_str(), kTemporaryPrefix, 0, own) != 0
                                      ? Open(own, TRUNCATE_EXISTING)
                                      : INVALID_HANDLE_VALUE;
            if (handle == INVALID_HANDLE_VALUE)
            {
                FailOnFile("cannot create the spool file", name);
            }
            return {own, handle, name};
        }
        case 1:
            return CreateNumberedCopy(pattern);
        default:
            // A copy that would take several numbers cannot be named; the job is refused rather than printed
            // without the copy it was configured to keep.
            base::exception::Fail<std::runtime_error>("LogOutput pattern expects more than one argument.");
    }
}

void CopyThrough(IPrintReadStream* reader, IPrintWriteStream* writer, IPrintPipelinePropertyBag* propertyBag,
                 File& spool)
{
    {
        ATL::CComVariant name;
        name.vt = VT_BSTR;
        name.bstrVal = SysAllocString(spool.Name().c_str());
        if (!name.bstrVal)
        {
            throw std::bad_alloc();
        }
        Microsoft::WRL::ComPtr<IPrintPipelinePropertyBag> bag = propertyBag;
        bag->AddProperty(LogOutputXpsFilter::kSpoolFileProperty, &name);
    }

    // The whole input goes to the file before anything reaches the next filter, so a filter that follows the
    // property finds the whole job there.
    std::vector<BYTE> buffer(kCopyBufferBytes);
    for (BOOL endOfFile = FALSE; !endOfFile;)
    {
        ULONG read = 0;
        base::exception::ThrowIfFailed(reader->ReadBytes(buffer.data(), kCopyBufferBytes, &read, &endOfFile));
        DWORD written = 0;
        if (read > 0 && (!WriteFile(spool.Get(), buffer.data(), read, &written, nullptr) || written != read))
        {
            FailOnFile("cannot write the spool file", spool.Name());
        }
    }

    if (!SetFilePointerEx(spool.Get(), LARGE_INTEGER{0}, nullptr, FILE_BEGIN))
    {
        FailOnFile("cannot read the spool file back", spool.Name());
    }
    for (;;)
    {
        DWORD read = 0;
        if (!ReadFile(spool.Get(), buffer.data(), kCopyBufferBytes, &read, nullptr))
        {
            FailOnFile("cannot read the spool file back", spool.Name());
        }
        if (read == 0)
        {
            break;
        }
        ULONG written = 0;
        base::exception::ThrowIfFailed(writer->WriteBytes(buffer.data(), read, &written));
        if (written != read)
        {
            base::exception::ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT));
        }
    }
    if (!spool.Close())
    {
        FailOnFile("cannot write the spool file", spool.Name());
    }
    writer->Close();
}

}  // namespace

bool LogOutputXpsFilter::KeepsCopy()
{
    // A pattern too wide to name a file made no copy; there is nothing of it to delete.
    const boost::wformat& pattern = GetDriverInfo().GetLogOutputFormat();
    return !FieldsFitAPath(pattern) || !LiteralText(pattern).empty();
}

void LogOutputXpsFilter::Run()
{
    Microsoft::WRL::ComPtr<IPrintReadStream> reader;
    Microsoft::WRL::ComPtr<IPrintWriteStream> writer;
    GetReader(reader.ReleaseAndGetAddressOf());
    GetWriter(writer.ReleaseAndGetAddressOf());

    File spool = CreateSpoolFile(GetDriverInfo().GetLogOutputFormat());
    {
        std::lock_guard lock(m_spoolFileMutex);
        m_spoolFile = spool.Name();
    }
    try
    {
        CopyThrough(reader.Get(), writer.Get(), m_pPropertyBag.Get(), spool);
    }
    catch (...)
    {
        // A job that ends early, by a failure or a signal, keeps no temporary copy, nor replaces the last job's
        // copy. Cleanup cannot be relied on for it: on a signal it may come before the copy has a name, or
        // before the name is published.
        if (!KeepsCopy() || !spool.KeptName().empty())
        {
            DeleteFileW(spool.Name().c_str());
        }
        throw;
    }
    std::lock_guard lock(m_spoolFileMutex);
    m_keptName = spool.KeptName();
}

void LogOutputXpsFilter::Cleanup()
{
    std::lock_guard lock(m_spoolFileMutex);
    if (KeepsCopy())
    {
        // A kept copy; one that every job writes takes its name now that the later filters are done with the
        // job's own file, the last job to end holding it.
        if (!m_keptName.empty())
        {
            MoveFileExW(m_spoolFile.c_str(), m_keptName.c_str(), MOVEFILE_REPLACE_EXISTING);
            m_keptName.clear();
        }
        return;
    }
    // The name Run chose, not the property: the property bag may fail to answer, and the copy must go anyway.
    if (!m_spoolFile.empty())
    {
        DeleteFileW(m_spoolFile.c_str());
    }
}

}  // namespace spooltap

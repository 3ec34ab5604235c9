#include "LogOutputXpsFilter.h"

#include <atomic>
#include <memory>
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

class File
{
public:
    File(const std::wstring& name, DWORD access, DWORD disposition)
        : m_handle(CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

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
    HANDLE m_handle;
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

// The spool file's name, or empty when the pattern wants more than one argument.
std::wstring ChooseSpoolFile(const boost::wformat& configured)
{
    boost::wformat pattern = configured;
    if (LiteralText(pattern).empty())
    {
        wchar_t folder[MAX_PATH] = {};
        wchar_t name[MAX_PATH] = {};
        const DWORD length = GetTempPathW(MAX_PATH, folder);
        if (length > 0 && length < MAX_PATH && GetTempFileNameW(folder, kTemporaryPrefix, 0, name) != 0)
        {
            return name;  // taken literally: a percent sign in the folder is part of the name
        }
        pattern = boost::wformat(kFallbackPattern);
    }
    switch (pattern.expected_args())
    {
        case 0:
            return LiteralText(pattern);
        case 1:
            return (pattern % ++g_jobNumber).str();
        default:
            // A copy that would take several numbers cannot be named; the job is refused rather than printed
            // without the copy it was configured to keep.
            base::exception::Fail<std::runtime_error>("LogOutput pattern expects more than one argument.");
    }
}

}  // namespace

bool LogOutputXpsFilter::KeepsCopy()
{
    return !LiteralText(GetDriverInfo().GetLogOutputFormat()).empty();
}

void LogOutputXpsFilter::Run()
{
    Microsoft::WRL::ComPtr<IPrintReadStream> reader;
    Microsoft::WRL::ComPtr<IPrintWriteStream> writer;
    GetReader(reader.ReleaseAndGetAddressOf());
    GetWriter(writer.ReleaseAndGetAddressOf());

    const std::wstring spoolFile = ChooseSpoolFile(GetDriverInfo().GetLogOutputFormat());
    {
        std::lock_guard lock(m_spoolFileMutex);
        m_spoolFile = spoolFile;
    }
    try
    {
        CopyThrough(reader.Get(), writer.Get(), spoolFile);
    }
    catch (...)
    {
        // A job that ends early, by a failure or a signal, keeps no temporary copy. Cleanup cannot be relied on
        // for it: on a signal it may come before the copy has a name, or before the name is published.
        if (!KeepsCopy())
        {
            DeleteFileW(spoolFile.c_str());
        }
        throw;
    }
}

void LogOutputXpsFilter::CopyThrough(IPrintReadStream* reader, IPrintWriteStream* writer, const std::wstring& spoolFile)
{
    CreateParentFolders(spoolFile);
    File spool(spoolFile, GENERIC_WRITE, CREATE_ALWAYS);
    if (!spool.IsOpen())
    {
        FailOnFile("cannot create the spool file", spoolFile);
    }
    {
        ATL::CComVariant name;
        name.vt = VT_BSTR;
        name.bstrVal = SysAllocString(spoolFile.c_str());
        if (!name.bstrVal)
        {
            throw std::bad_alloc();
        }
        Microsoft::WRL::ComPtr<IPrintPipelinePropertyBag> bag = m_pPropertyBag;
        bag->AddProperty(kSpoolFileProperty, &name);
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
            FailOnFile("cannot write the spool file", spoolFile);
        }
    }
    if (!spool.Close())
    {
        FailOnFile("cannot write the spool file", spoolFile);
    }

    File copy(spoolFile, GENERIC_READ, OPEN_EXISTING);
    if (!copy.IsOpen())
    {
        FailOnFile("cannot read the spool file back", spoolFile);
    }
    for (;;)
    {
        DWORD read = 0;
        if (!ReadFile(copy.Get(), buffer.data(), kCopyBufferBytes, &read, nullptr))
        {
            FailOnFile("cannot read the spool file back", spoolFile);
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
    writer->Close();
}

void LogOutputXpsFilter::Cleanup()
{
    if (KeepsCopy())
    {
        return;  // a kept copy
    }
    // The name Run chose, not the property: the property bag may fail to answer, and the copy must go anyway.
    std::lock_guard lock(m_spoolFileMutex);
    if (!m_spoolFile.empty())
    {
        DeleteFileW(m_spoolFile.c_str());
    }
}

}  // namespace spooltap

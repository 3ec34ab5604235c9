/*
 * Carries one page through an external rasteriser process: finds its file paths, builds the
 * command line and runs it to its end. SpoolFilePathsOf puts the BMP file into the folder that
 * MakePrivateFolder made, and ReasonFileOf derives the reason file from that BMP path. The
 * functions share no state, so the caller must give the same BMP path to RasterProgramCommandLine
 * and ReasonFileOf, or a reason is looked for in the wrong place.
 */
#include "RasterProgram.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

#include "exception/Check.h"

namespace teskrender
{
namespace
{

constexpr const wchar_t* kRootedPrefix = L"//:";
constexpr const wchar_t* kBitmapExtension = L".bmp";
constexpr const wchar_t* kFolderPrefix = L"tsk";
constexpr UINT kLargestTemporaryNumber = 0xFFFF;  // the platform's temporary names take four hex digits
constexpr int kFolderAttempts = 100;
constexpr const wchar_t* kReasonExtension = L".txt";
// A reason is one line; what lies past this is not read.
constexpr DWORD kMaxReasonBytes = 1024;

// Logs the reason the program left, and removes its file.
void LogProgramReason(const std::wstring& reasonFile)
{
    HANDLE file = CreateFileW(reasonFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The program need not leave a reason, so a file that cannot be opened is passed over
    // silently.
    if (file == INVALID_HANDLE_VALUE)
    {
        return;
    }
    char text[kMaxReasonBytes] = {};
    DWORD read = 0;
    const BOOL readable = ReadFile(file, text, kMaxReasonBytes, &read, nullptr);
    // The handle was opened without delete sharing, so the deletion below would fail while it is
    // still open.
    CloseHandle(file);
    DeleteFileW(reasonFile.c_str());
    std::string reason(text, readable ? read : 0);
    // Without a line break the search gives npos, and erase would throw for that position; the
    // minimum turns it into the end of the text, where nothing is erased. "bad font\r\n" is cut at
    // 8 and leaves "bad font".
    reason.erase(std::min(reason.find_first_of("\r\n"), reason.size()));
    if (!reason.empty())
    {
        base::exception::LogError(reason);
    }
}

}  // namespace

std::wstring ReasonFileOf(const std::wstring& bmp)
{
    return bmp + kReasonExtension;
}

// With the folder "C:/t", "//:C:\spool\a.b.xps" gives the XPS path "C:/spool/a.b.xps" and the BMP
// path "C:/t/a.b.bmp". The prefix is tested before the backslashes change, so it must arrive with
// forward slashes.
SpoolFilePaths SpoolFilePathsOf(const std::wstring& property, const std::wstring& bmpFolder)
{
    std::wstring xps = property;
    if (xps.rfind(kRootedPrefix, 0) == 0)
    {
        xps.erase(0, std::wstring(kRootedPrefix).size());
    }
    for (wchar_t& c : xps)
    {
        if (c == L'\\')
        {
            c = L'/';
        }
    }
    const std::size_t slash = xps.rfind(L'/');
    const std::wstring name = slash == std::wstring::npos ? xps : xps.substr(slash + 1);
    // Without a '.' rfind gives npos and the whole name is the stem.
    const std::wstring stem = name.substr(0, name.rfind(L'.'));
    return SpoolFilePaths{xps, bmpFolder + L"/" + stem + kBitmapExtension};
}

std::wstring MakePrivateFolder()
{
    wchar_t temporary[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temporary);
    // 0 means failure, and a length of MAX_PATH or more is the size the buffer would have needed,
    // so the buffer holds no path then.
    if (length > 0 && length < MAX_PATH)
    {
        std::random_device seed;
        // The range starts at 1 because GetTempFileNameW, given 0, picks a number itself and
        // creates a file of that name, which would block the folder.
        std::uniform_int_distribution<UINT> numbers(1, kLargestTemporaryNumber);
        for (int attempt = 0; attempt < kFolderAttempts; ++attempt)
        {
            // A given number only names the folder; CreateDirectoryW makes it, and fails if anyone has the name.
            wchar_t name[MAX_PATH] = {};
            if (GetTempFileNameW(temporary, kFolderPrefix, numbers(seed), name) == 0)
            {
                break;
            }
            if (CreateDirectoryW(name, nullptr))
            {
                std::wstring folder = name;
                std::replace(folder.begin(), folder.end(), L'\\', L'/');
                return folder;
            }
            // Another number helps only against a taken name; any other error, such as a missing
            // temporary folder, would come back on each attempt.
            if (GetLastError() != ERROR_ALREADY_EXISTS)
            {
                break;
            }
        }
    }
    base::exception::Fail<std::runtime_error>("cannot make the private folder of the page's BMP file.");
}

std::wstring RasterProgramCommandLine(const std::wstring& program, const std::wstring& xps, std::uint32_t pageIndex,
                                      const std::wstring& bmp)
{
    return L"\"" + program + L"\" /save \"" + xps + L"\" " + std::to_wstring(pageIndex) + L" \"" + bmp + L"\" " +
           std::to_wstring(kRasterProgramResolution);
}

void RunRasterProgram(const std::wstring& commandLine, const std::wstring& reasonFile)
{
    // A reason left by an earlier run would otherwise be logged as the cause of this run's
    // failure.
    DeleteFileW(reasonFile.c_str());
    // CreateProcessW may write to its command line.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    {
        base::exception::Fail<std::runtime_error>("CreateProcess(XpsToRaster) failed.");
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    const BOOL known = GetExitCodeProcess(process.hProcess, &exitCode);
    // Both handles are closed before the result is judged, so the exception below leaks neither.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The exit code is unsigned, so it is read as signed: 0xFFFFFFFF is -1 and fails, while 3
    // counts as success. An exit code that cannot be fetched counts as a failure too.
    if (!known || static_cast<std::int32_t>(exitCode) < 0)
    {
        LogProgramReason(reasonFile);
        base::exception::Fail<std::runtime_error>("XpsToRaster failed.");
    }
    DeleteFileW(reasonFile.c_str());
}

}  // namespace teskrender

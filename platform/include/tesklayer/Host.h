// What the layer offers the program that plays the spooler: printers and jobs for the spooler's records,
// the native form of a platform path, and where debugger output goes. Filters never include this header.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../windows.h"

namespace tesklayer
{

struct PrinterRecord
{
    std::wstring name;
    std::wstring driverName;
    std::wstring environment;
    std::wstring driverPath;
    std::wstring dataFile;
    std::wstring configFile;
    std::wstring helpFile;
    std::vector<std::wstring> dependentFiles;
};

struct JobRecord
{
    DWORD jobId = 0;
    std::wstring printerName;
    std::wstring machineName;
    std::wstring userName;
    std::wstring document;
    std::wstring datatype;
    DWORD totalPages = 0;
    DWORD pagesPrinted = 0;
};

// A printer handle as GetPrinterDriverW and GetJobW take it; valid until ClosePrinter.
HANDLE OpenPrinter(const PrinterRecord& printer);
void AddJob(HANDLE printer, const JobRecord& job);
void ClosePrinter(HANDLE printer);

// A token that stands for the printing user, as the pipeline's "UserSecurityToken" carries it; valid until
// CloseUserToken.
HANDLE CreateUserToken(const std::wstring& userName);
void CloseUserToken(HANDLE token);
// The user the calling thread acts for: its token's user while impersonating, else empty.
std::wstring ImpersonatedUser();

// The native path of a platform path: backslashes become slashes, and a drive letter becomes a private folder
// under the temporary folder. A path rooted with a backslash and no drive is on drive C:, and a path on a drive
// never leaves its folder (".." at the drive's root stays there). Native paths, and relative ones, come back
// with only their backslashes changed. UTF-8.
std::string NativePath(const std::wstring& path);
std::wstring WidePath(const std::string& nativePath);

// Asks every program started through CreateProcessW that has not ended to end (SIGTERM), as the spooler does
// with a cancelled job's programs: a filter waiting for one then sees it fail at once. One that is still running
// half a second later is killed (SIGKILL). For a host that runs one job a process.
void EndStartedPrograms();

// For tests of code that must survive an exhausted heap: the calling thread's next `count` calls of HeapAlloc and
// HeapReAlloc fail as the platform's do without memory (null, ERROR_NOT_ENOUGH_MEMORY). 0 ends it.
void FailHeapAllocations(unsigned count);

// Debugger output goes to the given stream, or nowhere when it is null (the default).
void SetDebugOutput(std::FILE* stream);

// What the calling thread last wrote to the debugger output as an error text ("file(line) : text", a line
// that is not a numbered log line), without its location and line end; empty when there was none since the
// last Clear. It is what a filter reports when it fails on that thread.
std::string LastErrorTextOfThread();
// The first such text since the last Clear: where a failure began, when the texts after it only pass it on.
std::string FirstErrorTextOfThread();
void ClearErrorTextOfThread();

// The Windows that the layer presents to the filters: what GetVersionExW and GetSystemDirectoryW answer, and the
// version resources of the files of its system folder, which GetFileVersionInfoW gives. The host chooses it
// before it loads any filter.
struct SystemFile
{
    std::wstring name;            // in the system folder, "XpsRasterService.dll"
    std::wstring productVersion;  // the resource's ProductVersion text, "7.0.6002.18107"
};

struct WindowsEdition
{
    DWORD majorVersion = 0;
    DWORD minorVersion = 0;
    DWORD buildNumber = 0;
    DWORD platformId = 0;      // VER_PLATFORM_WIN32_NT for every Windows this system runs on
    std::wstring servicePack;  // "Service Pack 2", or empty
    WORD servicePackMajor = 0;
    WORD servicePackMinor = 0;
    std::wstring systemDirectory;  // a platform path; empty when the system cannot tell it
    std::vector<SystemFile> systemFiles;
};

// What the layer presents unless told otherwise: a Windows 10 with the XPS rasterization service.
WindowsEdition CurrentWindows();
// A Windows that predates the XPS rasterization service: 6.0 with service pack 1, whose system folder lacks its
// library. The raster filter prints through the driver's rasteriser program there.
WindowsEdition WindowsWithoutRasterizationService();
void PresentWindows(const WindowsEdition& edition);

}  // namespace tesklayer

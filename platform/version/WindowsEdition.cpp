// The version of the Windows that the layer presents, and its system folder.
#include "version/PresentedWindows.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace
{

// Windows 10 22H2, and the rasterization service's library as it ships there.
constexpr DWORD kCurrentMajor = 10;
constexpr DWORD kCurrentMinor = 0;
constexpr DWORD kCurrentBuild = 19045;
// Windows 6.0 with service pack 1: the service came with service pack 2.
constexpr DWORD kOldMajor = 6;
constexpr DWORD kOldMinor = 0;
constexpr DWORD kOldBuild = 6001;
constexpr WORD kOldServicePack = 1;

constexpr const wchar_t* kSystemDirectory = L"C:\\Windows\\system32";
constexpr const wchar_t* kRasterizationLibrary = L"XpsRasterService.dll";

std::mutex g_mutex;

tesklayer::WindowsEdition& Presented()
{
    static tesklayer::WindowsEdition edition = tesklayer::CurrentWindows();
    return edition;
}

}  // namespace

namespace tesklayer
{

namespace
{

WindowsEdition NtWindows(DWORD major, DWORD minor, DWORD build)
{
    WindowsEdition edition;
    edition.majorVersion = major;
    edition.minorVersion = minor;
    edition.buildNumber = build;
    edition.platformId = VER_PLATFORM_WIN32_NT;
    edition.systemDirectory = kSystemDirectory;
    return edition;
}

}  // namespace

WindowsEdition CurrentWindows()
{
    WindowsEdition edition = NtWindows(kCurrentMajor, kCurrentMinor, kCurrentBuild);
    edition.systemFiles = {{kRasterizationLibrary, L"10.0.19041.3636"}};
    return edition;
}

WindowsEdition WindowsWithoutRasterizationService()
{
    WindowsEdition edition = NtWindows(kOldMajor, kOldMinor, kOldBuild);
    edition.servicePack = L"Service Pack 1";
    edition.servicePackMajor = kOldServicePack;
    return edition;
}

void PresentWindows(const WindowsEdition& edition)
{
    std::lock_guard lock(g_mutex);
    Presented() = edition;
}

WindowsEdition detail::PresentedWindows()
{
    std::lock_guard lock(g_mutex);
    return Presented();
}

}  // namespace tesklayer

extern "C"
{
    BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation)
    {
        if (!lpVersionInformation)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const DWORD size = lpVersionInformation->dwOSVersionInfoSize;
        if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW))
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        const tesklayer::WindowsEdition edition = tesklayer::detail::PresentedWindows();
        lpVersionInformation->dwMajorVersion = edition.majorVersion;
        lpVersionInformation->dwMinorVersion = edition.minorVersion;
        lpVersionInformation->dwBuildNumber = edition.buildNumber;
        lpVersionInformation->dwPlatformId = edition.platformId;
        WCHAR* servicePack = lpVersionInformation->szCSDVersion;
        const std::size_t capacity = std::size(lpVersionInformation->szCSDVersion);
        const std::size_t length = std::min(edition.servicePack.size(), capacity - 1);
        edition.servicePack.copy(servicePack, length);
        servicePack[length] = L'\0';
        if (size == sizeof(OSVERSIONINFOEXW))
        {
            auto* extended = static_cast<OSVERSIONINFOEXW*>(lpVersionInformation);
            extended->wServicePackMajor = edition.servicePackMajor;
            extended->wServicePackMinor = edition.servicePackMinor;
            extended->wSuiteMask = 0;
            extended->wProductType = 1;  // a workstation
            extended->wReserved = 0;
        }
        return TRUE;
    }

    UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize)
    {
        const std::wstring folder = tesklayer::detail::PresentedWindows().systemDirectory;
        if (folder.empty())
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        if (!lpBuffer || folder.size() + 1 > uSize)
        {
            return static_cast<UINT>(folder.size() + 1);
        }
        folder.copy(lpBuffer, folder.size());
        lpBuffer[folder.size()] = L'\0';
        return static_cast<UINT>(folder.size());
    }
}

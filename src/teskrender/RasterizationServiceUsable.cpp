/*
 * Decides whether the XPS rasterization service can draw the pages. The Windows version settles
 * most cases alone; only on 6.0 with a late enough service pack is the library looked up in the
 * system folder and its product version text checked field by field. A query that fails counts as
 * a no, not as an error.
 */
#include "RasterizationServiceUsable.h"

#include <string>
#include <vector>

#include <windows.h>

namespace teskrender
{
namespace
{

constexpr DWORD kFirstWindowsWithService = 7;
constexpr DWORD kWindowsVista = 6;
// The buffer that holds the system folder and the library's name after it.
constexpr UINT kSystemPathCharacters = 304;
constexpr const wchar_t* kLibrary = L"\\XpsRasterService.dll";
constexpr const wchar_t* kProductVersion = L"\\StringFileInfo\\040904b0\\ProductVersion";

// The library's fields that must reach these values, each on its own.
constexpr struct
{
    int field;
    std::uint32_t minimum;
} kRequiredLibraryFields[] = {
    {1, 7},
    {3, 6002},
    {4, 18107},
};
constexpr WORD kRequiredServicePack = 2;

bool IsLibraryRecentEnough()
{
    wchar_t path[kSystemPathCharacters] = {};
    const UINT length = GetSystemDirectoryW(path, kSystemPathCharacters);
    if (length == 0 || length >= kSystemPathCharacters)
    {
        return false;
    }
    const std::wstring name = kLibrary;
    // The buffer must take the folder, the 21 characters of the name and a terminator, so a folder
    // path of up to 282 characters fits.
    if (length + name.size() + 1 > kSystemPathCharacters)
    {
        return false;
    }
    name.copy(path + length, name.size());
    // std::wstring::copy writes no terminator of its own.
    path[length + name.size()] = L'\0';

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
    {
        return false;
    }
    // VerQueryValueW returns a pointer into this buffer, so it must outlive the parsing below.
    std::vector<BYTE> resource(size);
    if (!GetFileVersionInfoW(path, handle, size, resource.data()))
    {
        return false;
    }
    LPVOID value = nullptr;
    UINT characters = 0;
    if (!VerQueryValueW(resource.data(), kProductVersion, &value, &characters) || !value)
    {
        return false;
    }
    const auto* text = static_cast<const wchar_t*>(value);
    for (const auto& required : kRequiredLibraryFields)
    {
        // A high field does not make up for a low one: 7.0.6002.18107 passes, while 7.0.7000.100
        // fails on its fourth field.
        if (ParseVersionString(required.field, text, characters) < required.minimum)
        {
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t ParseVersionString(int field, const wchar_t* text, std::ptrdiff_t length)
{
    if (length < 1 || !text)
    {
        return 0;
    }
    std::uint32_t value = 0;
    int current = 1;
    for (std::ptrdiff_t i = 0; i < length; ++i)
    {
        const wchar_t c = text[i];
        if (c == L'.')
        {
            ++current;
        }
        else if (current == field && c >= L'0' && c <= L'9')
        {
            // Field 3 of 7.0.6002.18107 grows here through 6, 60, 600 and 6002. A number beyond 32
            // bits wraps round.
            value = value * 10 + static_cast<std::uint32_t>(c - L'0');
        }
    }
    return value;
}

bool IsRasterizationServiceUsable()
{
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT)
    {
        return false;
    }
    if (version.dwMajorVersion >= kFirstWindowsWithService)
    {
        return true;
    }
    if (version.dwMajorVersion < kWindowsVista)
    {
        return false;
    }
    // The major version is 6 here, so this accepts 6.1 and up, including later Windows that
    // reports itself as 6.2 to a program whose manifest does not name it.
    if (version.dwMinorVersion != 0)
    {
        return true;
    }
    return version.wServicePackMajor >= kRequiredServicePack && IsLibraryRecentEnough();
}

}  // namespace teskrender

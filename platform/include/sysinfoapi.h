// What the system tells of itself: its version and its system folder. Declares only what the system uses.
#pragma once

#include "windows.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

// The extended record starts as the plain one does, so that it can be handed where that is asked for.
struct OSVERSIONINFOEXW : OSVERSIONINFOW
{
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

extern "C"
{
    // Fills the record whose dwOSVersionInfoSize is the size of OSVERSIONINFOW or OSVERSIONINFOEXW; any other size
    // is ERROR_INSUFFICIENT_BUFFER.
    BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

    // The system folder, without a final separator. Returns the characters copied, or the size needed (with the
    // terminator) when the buffer is too small; 0 on failure.
    UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
}

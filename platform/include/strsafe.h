// Bounded formatting. In the wide forms %s and %c take wide arguments and %S, %hs and %hc narrow ones, whatever
// the C library does.
#pragma once

#include <cstdarg>

#include "windows.h"

constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = MakeHresult(0x8007007A);
constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = MakeHresult(0x80070057);

extern "C"
{
    // Formats into dest, which always ends up null-terminated when cchDest > 0; a result that does not fit is
    // cut and reported as STRSAFE_E_INSUFFICIENT_BUFFER.
    HRESULT WINAPI StringCchVPrintfA(char* dest, SIZE_T cchDest, const char* format, va_list arguments);
    HRESULT WINAPI StringCchVPrintfW(wchar_t* dest, SIZE_T cchDest, const wchar_t* format, va_list arguments);
    HRESULT WINAPI StringCchPrintfA(char* dest, SIZE_T cchDest, const char* format, ...);
    HRESULT WINAPI StringCchPrintfW(wchar_t* dest, SIZE_T cchDest, const wchar_t* format, ...);
    // The number of characters the formatted text needs, without the terminator; -1 for an invalid format.
    int WINAPI _vscprintf(const char* format, va_list arguments);
    int WINAPI _vscwprintf(const wchar_t* format, va_list arguments);
}

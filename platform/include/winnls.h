// The locale's settings, as far as the system asks for them.
#pragma once

#include "objbase.h"

using LCTYPE = DWORD;

// The measurement system: "0" metric, "1" U.S.
constexpr LCTYPE LOCALE_IMEASURE = 0x0000000D;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

extern "C"
{
    // Writes the setting of the locale as text with its terminating null into lpLCData and returns the number of
    // wide characters written, the null included. With cchData 0 nothing is written and the length the text
    // needs is returned. 0 on failure, with the last error ERROR_INSUFFICIENT_BUFFER when cchData is too small,
    // ERROR_INVALID_FLAGS for a setting the layer does not know and ERROR_INVALID_PARAMETER for a locale other than
    // the user's or the system's default, or a null buffer with a size.
    int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
}

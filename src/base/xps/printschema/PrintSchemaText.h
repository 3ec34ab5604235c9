// Texts the print-schema handlers compose: prefixed names, integers as the Print Schema writes them, and the
// reading of integer values.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

namespace base::xps::printschema
{

// What every getter answers for a feature, property, parameter or option that is not there.
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// prefix + name; a null text counts as empty.
std::wstring Join(const wchar_t* prefix, const wchar_t* name);
// "%i".
std::wstring FormatInteger(std::int32_t value);
// Leading white space, an optional sign and the decimal digits up to the first other character; no digits give 0,
// and values beyond 32 bits are clamped.
std::int32_t ParseDecimal(const wchar_t* text);

}  // namespace base::xps::printschema

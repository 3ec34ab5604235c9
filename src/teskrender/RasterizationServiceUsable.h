// Whether the Windows XPS rasterization service can draw the job's pages, told by the versions of Windows and of
// the service's library. Where it cannot, the raster filter prints through the driver's rasteriser program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace teskrender
{

// Service mode on Windows 7 and later and on 6.1 and later; on 6.0 only from service pack 2 on and with a
// library whose product version has at least 7 in its first field, 6002 in its third and 18107 in its fourth.
// Any Windows older than 6, and a version or library that cannot be read, mean fallback mode.
bool IsRasterizationServiceUsable();

// Field `field` (from 1) of a dotted version text of `length` characters: the decimal digits met while that many
// fields have begun, accumulated; every other character is skipped. 0 for a length below 1 or a missing field.
std::uint32_t ParseVersionString(int field, const wchar_t* text, std::ptrdiff_t length);

}  // namespace teskrender

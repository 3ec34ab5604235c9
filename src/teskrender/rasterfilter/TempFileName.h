// Names of the compression stages' temporary files.
#pragma once

#include <string>

namespace teskrender::rasterfilter
{

// Makes a new, empty file with a name not yet taken in the system's temporary folder and returns its full name.
// Throws std::runtime_error "GetTempPath failed. GetLastError = 0x%x" (the platform's error code) when there is no
// temporary folder or no name to be had; nothing is logged.
std::wstring CreateTempFileName();

// Deletes a file made by CreateTempFileName; an empty name or a file already gone is no fault.
void DeleteTempFile(const std::wstring& fileName);

}  // namespace teskrender::rasterfilter

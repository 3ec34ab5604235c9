#include "rasterfilter/TempFileName.h"

#include <cstdio>
#include <stdexcept>

#include <windows.h>

namespace teskrender::rasterfilter
{
namespace
{

[[noreturn]] void ThrowTempPathFailed()
{
    char message[64];
    std::snprintf(message, sizeof message, "GetTempPath failed. GetLastError = 0x%x",
                  static_cast<unsigned>(GetLastError()));
    throw std::runtime_error(message);
}

}  // namespace

std::wstring CreateTempFileName()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH)
    {
        ThrowTempPathFailed();
    }
    wchar_t name[MAX_PATH] = {};
    // Unique number 0: the platform picks the name and makes the file, so no other process can take it meanwhile.
    if (GetTempFileNameW(folder, L"", 0, name) == 0)
    {
        ThrowTempPathFailed();
    }
    return name;
}

void DeleteTempFile(const std::wstring& fileName)
{
    if (!fileName.empty())
    {
        DeleteFileW(fileName.c_str());
    }
}

}  // namespace teskrender::rasterfilter

// How a library tells the loader its entry point while it is being loaded.
#pragma once

#include <windows.h>

using ModuleEntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

extern "C" void TeskRegisterModuleEntry(ModuleEntryPoint entry);

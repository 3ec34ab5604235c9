#pragma once

#include <windows.h>

namespace base::utility
{

// Live class factories, server locks and live filter objects of this library; DllCanUnloadNow reads it.
// Each library has its own, as each DLL does.
inline LONG volatile ModuleLockCount = 0;

// Held by every concrete filter object for its lifetime.
class ModuleLock
{
public:
    ModuleLock() { InterlockedIncrement(&ModuleLockCount); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { InterlockedDecrement(&ModuleLockCount); }
};

}  // namespace base::utility

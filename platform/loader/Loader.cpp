#include <tesklayer/Host.h>
#include "Layer.h"
#include "loader/ModuleEntry.h"

// System headers last: their macros must not reach the platform's declarations.
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace
{

struct Module
{
    ModuleEntryPoint entry = nullptr;
    unsigned loads = 0;
};

// Loading is serialised, as the platform's loader lock does; the entry point that a library registers while it
// loads belongs to the load in progress.
std::recursive_mutex g_loaderLock;
std::map<void*, Module> g_modules;
ModuleEntryPoint g_pendingEntry = nullptr;

}  // namespace

extern "C"
{
    void TeskRegisterModuleEntry(ModuleEntryPoint entry)
    {
        g_pendingEntry = entry;
    }

    HMODULE WINAPI LoadLibraryW(LPCWSTR fileName)
    {
        if (!fileName || !*fileName)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const std::string path = tesklayer::NativePath(fileName);
        std::lock_guard lock(g_loaderLock);
        g_pendingEntry = nullptr;
        // Each library keeps its symbols to itself, as a DLL does.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        Module& module = g_modules[handle];
        if (module.loads++ == 0)
        {
            module.entry = g_pendingEntry;
            if (module.entry && !module.entry(handle, DLL_PROCESS_ATTACH, nullptr))
            {
                g_modules.erase(handle);
                ::dlclose(handle);
                SetLastError(ERROR_INVALID_FUNCTION);
                return nullptr;
            }
        }
        else
        {
            ::dlclose(handle);  // the first load's reference keeps it
        }
        g_pendingEntry = nullptr;
        return handle;
    }

    FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
    {
        if (!module || !name)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        void* symbol = ::dlsym(module, name);
        if (!symbol)
        {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<FARPROC>(symbol);
    }

    BOOL WINAPI FreeLibrary(HMODULE module)
    {
        std::lock_guard lock(g_loaderLock);
        const auto found = g_modules.find(module);
        if (found == g_modules.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--found->second.loads == 0)
        {
            if (found->second.entry)
            {
                found->second.entry(module, DLL_PROCESS_DETACH, nullptr);
            }
            g_modules.erase(found);
            ::dlclose(module);
        }
        return TRUE;
    }

    BOOL WINAPI DisableThreadLibraryCalls(HMODULE module)
    {
        // The layer never calls entry points for threads.
        return module ? TRUE : FALSE;
    }

}  // extern "C"

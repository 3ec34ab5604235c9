// The entry point of every filter library: its debugger-output log consumer lives from attach to detach.
#include <windows.h>

#include "logging/Log.h"
#include "logging/OutputDbgLogConsumer.h"

namespace
{

base::logging::OutputDbgLogConsumer g_debugOutputConsumer;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    using namespace base::logging;
    // Nothing may leave an entry point; a consumer that cannot be registered only costs the debugger output.
    try
    {
        switch (reason)
        {
            case DLL_PROCESS_ATTACH:
                DisableThreadLibraryCalls(module);
                RegisterLogConsumer(&g_debugOutputConsumer);
                LogWithLocation(kLevelInformation, __FILE__, __LINE__, 0, "DLL_PROCESS_ATTACH");
                break;
            case DLL_PROCESS_DETACH:
                LogWithLocation(kLevelInformation, __FILE__, __LINE__, 0, "DLL_PROCESS_DETACH");
                UnregisterLogConsumer(&g_debugOutputConsumer);
                break;
            default:
                break;
        }
    }
    catch (...)
    {
    }
    return TRUE;
}

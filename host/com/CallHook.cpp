/*
 * Keeps one process-wide hook and its context in atomics, read without a lock.
 */
#include "com/CallHook.h"

#include <atomic>

namespace host
{
namespace
{

std::atomic<CallHook> g_hook{nullptr};
std::atomic<void*> g_context{nullptr};

}  // namespace

void SetCallHook(CallHook hook, void* context)
{
    // Stored before the hook, so a thread that sees a new hook finds its context.
    g_context.store(context);
    g_hook.store(hook);
}

HRESULT CheckCall(const char* call)
{
    const CallHook hook = g_hook.load();
    return hook ? hook(call, g_context.load()) : S_OK;
}

}  // namespace host

// Start-up and shut-down: the library runs while any start-up token is out. Tokens are counted, not nested: each
// successful start-up hands out a distinct token, and only a token that is out counts when it comes back, so a
// stray or repeated shut-down cannot stop the library under another user.
#include "gdiplus/LibraryState.h"

#include <atomic>
#include <mutex>
#include <set>

#include <gdiplus.h>

namespace tesklayer::gdiplus
{
namespace
{

constexpr std::uint32_t kKnownVersion = 1;

struct Tokens
{
    std::mutex mutex;
    std::set<ULONG_PTR> out;
    ULONG_PTR last = 0;
};

Tokens& TheTokens()
{
    static Tokens tokens;
    return tokens;
}

// Read without the lock by every matrix function; written under it.
std::atomic<bool> g_started{false};

// With the background thread suppressed the caller runs the library's notifications itself; there are none to
// run, so the hooks only hand out and take back a token.
Gdiplus::Status WINAPI NotificationHook(ULONG_PTR* token)
{
    if (!token)
    {
        return Gdiplus::InvalidParameter;
    }
    *token = 0;
    return Gdiplus::Ok;
}

void WINAPI NotificationUnhook(ULONG_PTR) {}

}  // namespace

bool IsStarted()
{
    return g_started.load(std::memory_order_acquire);
}

}  // namespace tesklayer::gdiplus

using tesklayer::gdiplus::g_started;
using tesklayer::gdiplus::TheTokens;

namespace Gdiplus
{

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
    {
        return InvalidParameter;
    }
    if (input->GdiplusVersion != tesklayer::gdiplus::kKnownVersion)
    {
        return UnsupportedGdiplusVersion;
    }
    if (input->SuppressBackgroundThread && !output)
    {
        return InvalidParameter;
    }
    if (output)
    {
        output->NotificationHook = input->SuppressBackgroundThread ? tesklayer::gdiplus::NotificationHook : nullptr;
        output->NotificationUnhook = input->SuppressBackgroundThread ? tesklayer::gdiplus::NotificationUnhook : nullptr;
    }
    auto& tokens = TheTokens();
    const std::lock_guard lock(tokens.mutex);
    // Token 0 is never handed out: it is what a user holds before its start-up.
    do
    {
        ++tokens.last;
    } while (tokens.last == 0 || tokens.out.contains(tokens.last));
    tokens.out.insert(tokens.last);
    *token = tokens.last;
    g_started.store(true, std::memory_order_release);
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token)
{
    auto& tokens = TheTokens();
    const std::lock_guard lock(tokens.mutex);
    if (tokens.out.erase(token) != 0 && tokens.out.empty())
    {
        g_started.store(false, std::memory_order_release);
    }
}

}  // namespace Gdiplus

#include "xps/pagerewrite/SafeGdiplus.h"

#include <atomic>
#include <mutex>

#include <gdiplus.h>

namespace base::utility
{
namespace
{

// The library's state in this process. Start-up and shut-down are serialised, so that a user that arrives
// while the last one leaves never sees a library that is about to stop.
struct GdiplusState
{
    std::mutex mutex;
    std::atomic<unsigned int> users{0};
    ULONG_PTR token = 0;
    Gdiplus::Status startupStatus = Gdiplus::GdiplusNotInitialized;
};

GdiplusState& State()
{
    static GdiplusState state;
    return state;
}

}  // namespace

SafeGdiplus::SafeGdiplus()
{
    GdiplusState& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.users.fetch_add(1) == 0)
    {
        // The status is kept, not acted on: a matrix call made without the library answers for itself.
        const Gdiplus::GdiplusStartupInput input;
        state.startupStatus = Gdiplus::GdiplusStartup(&state.token, &input, nullptr);
    }
}

SafeGdiplus::~SafeGdiplus()
{
    GdiplusState& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.users.fetch_sub(1) == 1)
    {
        Gdiplus::GdiplusShutdown(state.token);
        state.token = 0;
        state.startupStatus = Gdiplus::GdiplusNotInitialized;
    }
}

unsigned int SafeGdiplus::GetUserCount()
{
    return State().users.load();
}

}  // namespace base::utility

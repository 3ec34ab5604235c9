// Security tokens and impersonation. A token stands for a user by name; a thread that is given a token acts for
// that user until it is reverted. What a thread acts for is its own: other threads are never affected.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <tesklayer/Host.h>

namespace
{

constexpr std::uintptr_t kHandleStep = 4;

struct Token
{
    std::wstring userName;
};

std::mutex g_tokenMutex;
std::map<HANDLE, Token> g_tokens;
// Handles are numbered and never reused, so that a closed token's handle cannot come to stand for another user.
// They are multiples of four, as kernel handles are, and never null.
std::uintptr_t g_lastTokenNumber = 0;

// The user the thread acts for; empty while it acts for the process (a token's user is never empty). A copy of the
// token's user, because a thread keeps acting for the user after the token's handle is closed, as it would with a
// duplicated token.
thread_local std::wstring t_actingFor;

// The pseudo handle by which a thread names itself.
HANDLE CurrentThreadPseudoHandle()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

}  // namespace

namespace tesklayer
{

HANDLE CreateUserToken(const std::wstring& userName)
{
    if (userName.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(g_tokenMutex);
    HANDLE handle = reinterpret_cast<HANDLE>(++g_lastTokenNumber * kHandleStep);
    g_tokens.emplace(handle, Token{userName});
    return handle;
}

void CloseUserToken(HANDLE token)
{
    std::lock_guard lock(g_tokenMutex);
    g_tokens.erase(token);
}

std::wstring ImpersonatedUser()
{
    return t_actingFor;
}

}  // namespace tesklayer

extern "C"
{
    HANDLE WINAPI GetCurrentThread()
    {
        return CurrentThreadPseudoHandle();
    }

    BOOL WINAPI SetThreadToken(HANDLE* thread, HANDLE token)
    {
        // Only the calling thread can be named: the layer hands out no handles of other threads.
        if (thread && *thread != CurrentThreadPseudoHandle())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!token)
        {
            t_actingFor.clear();
            return TRUE;
        }
        std::lock_guard lock(g_tokenMutex);
        const auto found = g_tokens.find(token);
        if (found == g_tokens.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        t_actingFor = found->second.userName;
        return TRUE;
    }

}  // extern "C"

#include <chrono>

#include "Layer.h"

namespace
{

// The apartment a thread has entered, and how often: the platform counts nested entries of the same kind.
struct Apartment
{
    DWORD kind = 0;
    unsigned entries = 0;
};
thread_local Apartment t_apartment;

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000;

}  // namespace

extern "C"
{
    HRESULT WINAPI CoInitializeEx(void* pvReserved, DWORD dwCoInit)
    {
        if (pvReserved)
        {
            return E_INVALIDARG;
        }
        const DWORD kind = dwCoInit & COINIT_APARTMENTTHREADED;
        if (t_apartment.entries == 0)
        {
            t_apartment = {kind, 1};
            return S_OK;
        }
        if (t_apartment.kind != kind)
        {
            return RPC_E_CHANGED_MODE;
        }
        ++t_apartment.entries;
        return S_FALSE;
    }

    void WINAPI CoUninitialize()
    {
        if (t_apartment.entries > 0)
        {
            --t_apartment.entries;
        }
    }

    HRESULT WINAPI CoFileTimeNow(FILETIME* pFileTime)
    {
        if (!pFileTime)
        {
            return E_POINTER;
        }
        const auto since1970 =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
        const auto ticks = static_cast<std::uint64_t>(since1970.count() / 100 + kFileTimeEpochOffset);
        pFileTime->dwLowDateTime = static_cast<DWORD>(ticks);
        pFileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        return S_OK;
    }

}  // extern "C"

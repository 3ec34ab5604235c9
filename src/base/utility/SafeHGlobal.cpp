#include "utility/SafeHGlobal.h"

#include "exception/Check.h"
#include "logging/Log.h"

namespace base::utility
{

HGlobalLock::~HGlobalLock()
{
    if (!GlobalUnlock(m_handle))
    {
        const DWORD error = GetLastError();
        if (error != NO_ERROR)
        {
            logging::LogWithLocation(logging::kLevelError, __FILE__, __LINE__, HRESULT_FROM_WIN32(error),
                                     "GolablUnlock failed.");
        }
    }
}

SafeHGlobal::SafeHGlobal(SIZE_T bytes) : m_handle(GlobalAlloc(GMEM_FIXED, bytes))
{
    if (!m_handle)
    {
        exception::ThrowIfFailed(E_OUTOFMEMORY);
    }
}

SafeHGlobal::~SafeHGlobal()
{
    if (m_handle)
    {
        GlobalFree(m_handle);
    }
}

void SafeHGlobal::CreateStream(IStream** ppStream)
{
    exception::ThrowIfFailed(CreateStreamOnHGlobal(m_handle, TRUE, ppStream));
    m_handle = nullptr;
}

std::unique_ptr<HGlobalLock> SafeHGlobal::Lock()
{
    void* pointer = GlobalLock(m_handle);
    if (!pointer)
    {
        exception::ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError()));
    }
    return std::make_unique<HGlobalLock>(m_handle, pointer);
}

}  // namespace base::utility

#include "utility/SafeCoInit.h"

#include "exception/Check.h"

namespace base::utility
{

SafeCoInit::SafeCoInit(DWORD apartment)
{
    const HRESULT hr = CoInitializeEx(nullptr, apartment);
    if (hr == RPC_E_CHANGED_MODE)
    {
        return;
    }
    exception::ThrowIfFailed(hr);
    m_owesUninitialize = true;
}

SafeCoInit::~SafeCoInit()
{
    if (m_owesUninitialize)
    {
        CoUninitialize();
    }
}

}  // namespace base::utility

// What DllGetClassObject and DllCanUnloadNow do in every filter library; each library calls these from its own
// two exports with its class identifier and factory class.
#pragma once

#include <new>

#include <windows.h>

#include "logging/Log.h"
#include "utility/ModuleLockCount.h"

namespace base::xps::filterpipeline
{

// Every call makes a new factory; a failed query leaves nothing alive.
template <class Factory>
HRESULT GetClassObject(REFCLSID ownClsid, REFCLSID rclsid, REFIID riid, void** ppv)
{
    using logging::kLevelError;
    if (!ppv)
    {
        logging::LogWithLocation(kLevelError, __FILE__, __LINE__, E_POINTER, "ppv is null.");
        return E_POINTER;
    }
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, ownClsid))
    {
        logging::LogWithLocation(kLevelError, __FILE__, __LINE__, CLASS_E_CLASSNOTAVAILABLE,
                                 "invalid rclsid is specified.");
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    logging::LogWithLocation(logging::kLevelInformation, __FILE__, __LINE__, 0, "Instantiating class factory");
    Factory* pFactory = new (std::nothrow) Factory();
    if (!pFactory)
    {
        logging::LogWithLocation(kLevelError, __FILE__, __LINE__, E_OUTOFMEMORY, "pFactory is null.");
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pFactory->QueryInterface(riid, ppv);
    if (FAILED(hr))
    {
        logging::LogWithLocation(kLevelError, __FILE__, __LINE__, hr, "QueryInterface failed.");
    }
    pFactory->Release();
    return hr;
}

// S_OK when no factory, server lock or filter of this library is alive.
inline HRESULT CanUnloadNow()
{
    return utility::ModuleLockCount == 0 ? S_OK : S_FALSE;
}

}  // namespace base::xps::filterpipeline

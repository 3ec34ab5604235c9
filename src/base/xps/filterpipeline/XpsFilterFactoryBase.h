#pragma once

#include <windows.h>

#include "exception/ComBoundary.h"
#include "logging/Log.h"
#include "utility/ModuleLockCount.h"
#include "utility/UnknownBase.h"

namespace base::xps::filterpipeline
{

// The class factory of a library's one filter class F. F has a constructor without arguments, starts with one
// reference, and holds a module lock while it lives.
template <class F>
class XpsFilterFactoryBase : public utility::UnknownBase<IClassFactory>
{
public:
    XpsFilterFactoryBase() { InterlockedIncrement(&utility::ModuleLockCount); }
    ~XpsFilterFactoryBase() override { InterlockedDecrement(&utility::ModuleLockCount); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        using logging::kLevelError;
        if (pUnkOuter)
        {
            logging::LogWithLocation(kLevelError, __FILE__, __LINE__, CLASS_E_NOAGGREGATION, "pUnkOuter is not null.");
            return CLASS_E_NOAGGREGATION;
        }
        if (!ppvObject)
        {
            logging::LogWithLocation(kLevelError, __FILE__, __LINE__, E_POINTER, "ppvObject is null.");
            return E_POINTER;
        }
        *ppvObject = nullptr;
        F* pFilter = nullptr;
        try
        {
            logging::LogWithLocation(logging::kLevelInformation, __FILE__, __LINE__, 0, "Instantiating filter");
            pFilter = new F();
        }
        catch (...)
        {
            return exception::HresultFromCurrentException();
        }
        const HRESULT hr = pFilter->QueryInterface(riid, ppvObject);
        if (FAILED(hr))
        {
            logging::LogWithLocation(kLevelError, __FILE__, __LINE__, hr, "pFilter->QueryInterface");
        }
        pFilter->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override
    {
        if (fLock)
        {
            if (InterlockedIncrement(&m_locks) == 1)
            {
                InterlockedIncrement(&utility::ModuleLockCount);
            }
        }
        else
        {
            // An unlock without a lock is the caller's error and changes nothing: were the count to go below
            // zero, the caller's next lock would not hold the library.
            LONG locks = m_locks;
            while (locks > 0)
            {
                const LONG seen = InterlockedCompareExchange(&m_locks, locks - 1, locks);
                if (seen == locks)
                {
                    if (locks == 1)
                    {
                        InterlockedDecrement(&utility::ModuleLockCount);
                    }
                    break;
                }
                locks = seen;
            }
        }
        return S_OK;
    }

private:
    LONG volatile m_locks = 0;
};

}  // namespace base::xps::filterpipeline

#pragma once

#include <windows.h>

#include "logging/Log.h"

namespace base::utility
{

// IUnknown for exactly one interface I: answers IUnknown and I, counts references from 1, and deletes the object
// with its last Release.
template <class I>
class UnknownBase : public I
{
public:
    UnknownBase() = default;
    UnknownBase(const UnknownBase&) = delete;
    UnknownBase& operator=(const UnknownBase&) = delete;
    virtual ~UnknownBase() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
        {
            logging::LogWithLocation(logging::kLevelError, __FILE__, __LINE__, E_POINTER,
                                     "invalid argument is specified in ppv.");
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == __uuidof(I))
        {
            *ppvObject = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        logging::LogWithLocation(logging::kLevelError, __FILE__, __LINE__, E_NOINTERFACE,
                                 "QueryInterface cant provide the interface riid specified.");
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
        {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

private:
    LONG volatile m_references = 1;
};

}  // namespace base::utility

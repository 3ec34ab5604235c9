// IUnknown for the DOM's lists, maps and streams, each of one interface: one reference count from 1, deleted with the
// last Release.
#pragma once

#include <atomic>

#include <objbase.h>

namespace tesklayer::xml
{

template <class I>
class ComObject : public I
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
        {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == __uuidof(I) || IsAlso(riid))
        {
            *ppvObject = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // A base interface of I that the object also answers.
    virtual bool IsAlso(REFIID) const { return false; }

private:
    std::atomic<ULONG> m_references{1};
};

}  // namespace tesklayer::xml

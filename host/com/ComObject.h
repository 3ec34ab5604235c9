// IUnknown for the host's own objects: one reference count, and QueryInterface over the listed interfaces.
#pragma once

#include <atomic>
#include <tuple>
#include <type_traits>

#include <windows.h>
#include <wrl/client.h>

namespace host
{

// The first listed interface also stands for the object's identity. An object starts with one
// reference, which belongs to whoever made it.
template <class... Interfaces>
class ComObject : public Interfaces...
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
        *ppvObject = nullptr;
        // Each listed interface has its own IUnknown base, so the cast is fixed to the first one:
        // asked through any interface, the object gives the same IUnknown pointer, as COM
        // requires.
        if (riid == IID_IUnknown)
        {
            *ppvObject = static_cast<IUnknown*>(static_cast<First*>(this));
        }
        else
        {
            (Match<Interfaces>(riid, ppvObject) || ...);
        }
        if (!*ppvObject)
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local, because the member no longer exists after the delete.
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    // Matches the exact id only; a base of a listed interface, IUnknown aside, must be listed
    // itself to be found.
    template <class I>
    bool Match(REFIID riid, void** ppvObject)
    {
        if (riid == __uuidof(I))
        {
            *ppvObject = static_cast<I*>(this);
            return true;
        }
        return false;
    }

    std::atomic<ULONG> m_references{1};
};

// Makes a host object with its one reference owned by the ComPtr.
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> MakeObject(Args&&... args)
{
    Microsoft::WRL::ComPtr<T> object;
    // Attach takes over the reference the object was born with; an assignment would add a second
    // one and the object would never be deleted.
    object.Attach(new T(std::forward<Args>(args)...));
    return object;
}

}  // namespace host

// IUnknown for the layer's own objects. A class derives from LayerObject<Itself, Interfaces...> and may name, as
// `using Answered = InterfaceList<...>`, every interface that QueryInterface answers (the ones it implements and
// their bases); without it, the interfaces it derives from are answered. IUnknown is always answered.
#pragma once

#include <atomic>
#include <exception>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include <objbase.h>
#include <wrl/client.h>

namespace tesklayer::detail
{

template <class... Interfaces>
struct InterfaceList
{
};

template <class Derived, class... Interfaces>
class LayerObject : public Interfaces...
{
public:
    using Answered = InterfaceList<Interfaces...>;

    LayerObject() = default;
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
        {
            return E_POINTER;
        }
        *ppvObject = Find(riid, typename Derived::Answered{});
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
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    virtual ~LayerObject() = default;

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    template <class... Listed>
    void* Find(REFIID riid, InterfaceList<Listed...>)
    {
        Derived* self = static_cast<Derived*>(this);
        if (riid == IID_IUnknown)
        {
            return static_cast<IUnknown*>(static_cast<First*>(self));
        }
        void* found = nullptr;
        static_cast<void>(((riid == __uuidof(Listed) ? (found = static_cast<Listed*>(self), true) : false) || ...));
        return found;
    }

    std::atomic<ULONG> m_references{1};
};

// A new object with its one reference held by the result; null when memory is short.
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> MakeLayerObject(Args&&... args)
{
    Microsoft::WRL::ComPtr<T> object;
    object.Attach(new (std::nothrow) T(std::forward<Args>(args)...));
    return object;
}

// Runs the body of a COM method that may allocate: a shortage of memory becomes E_OUTOFMEMORY and any other
// exception E_FAIL, so that nothing is thrown across the interface.
template <class Body>
HRESULT Guarded(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

// Hands a new reference out through an out-parameter.
template <class I, class T>
HRESULT HandOut(const Microsoft::WRL::ComPtr<T>& object, I** out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = static_cast<I*>(object.Get());
    if (*out)
    {
        (*out)->AddRef();
    }
    return S_OK;
}

}  // namespace tesklayer::detail

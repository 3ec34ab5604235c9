// ComPtr: the owner of one COM reference.
#pragma once

#include <utility>

#include "../objbase.h"

namespace Microsoft::WRL
{

template <class T>
class ComPtr
{
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a reference of its own.
    ComPtr(T* pointer) noexcept : m_pointer(pointer) { AddRefHeld(); }
    ComPtr(const ComPtr& other) noexcept : m_pointer(other.m_pointer) { AddRefHeld(); }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    template <class U>
    ComPtr(const ComPtr<U>& other) noexcept : m_pointer(other.Get())
    {
        AddRefHeld();
    }
    // Takes over the other's reference, as the same type's move does.
    template <class U>
    ComPtr(ComPtr<U>&& other) noexcept : m_pointer(other.Detach())
    {
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        Swap(other);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }

    T* Get() const noexcept { return m_pointer; }
    T* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

    // The out-parameter form: releases what is held and hands out the slot.
    T** operator&() noexcept { return ReleaseAndGetAddressOf(); }
    T** ReleaseAndGetAddressOf() noexcept
    {
        Reset();
        return &m_pointer;
    }
    T* const* GetAddressOf() const noexcept { return &m_pointer; }

    // Gives the reference away without releasing it.
    T* Detach() noexcept { return std::exchange(m_pointer, nullptr); }
    // Takes over a reference that the caller owned.
    void Attach(T* pointer) noexcept
    {
        Reset();
        m_pointer = pointer;
    }
    void Reset() noexcept
    {
        if (T* held = std::exchange(m_pointer, nullptr))
        {
            held->Release();
        }
    }
    void Swap(ComPtr& other) noexcept { std::swap(m_pointer, other.m_pointer); }

    template <class U>
    HRESULT As(ComPtr<U>* target) const noexcept
    {
        if (!m_pointer)
        {
            return E_POINTER;
        }
        return m_pointer->QueryInterface(__uuidof(U), reinterpret_cast<void**>(target->ReleaseAndGetAddressOf()));
    }
    template <class U>
    HRESULT As(U** target) const noexcept
    {
        if (!m_pointer)
        {
            return E_POINTER;
        }
        return m_pointer->QueryInterface(__uuidof(U), reinterpret_cast<void**>(target));
    }
    HRESULT CopyTo(T** target) const noexcept
    {
        if (!target)
        {
            return E_POINTER;
        }
        *target = m_pointer;
        AddRefHeld();
        return S_OK;
    }

private:
    void AddRefHeld() const noexcept
    {
        if (m_pointer)
        {
            m_pointer->AddRef();
        }
    }

    T* m_pointer = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) noexcept
{
    return a.Get() == b.Get();
}

}  // namespace Microsoft::WRL

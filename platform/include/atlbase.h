// Owners of OLE strings and variants.
#pragma once

#include <new>
#include <utility>

#include "objbase.h"

namespace ATL
{

// One OLE string; an empty CComBSTR holds null, which OLE treats as "".
class CComBSTR
{
public:
    BSTR m_str = nullptr;

    CComBSTR() noexcept = default;
    // Throws std::bad_alloc when the string cannot be allocated.
    CComBSTR(LPCOLESTR text) : m_str(Allocate(text, text ? std::wcslen(text) : 0, text == nullptr)) {}
    // Copies by length, so the text need not end in a null. A length of 0 gives an allocated empty
    // string, not a null one.
    CComBSTR(LPCOLESTR text, std::size_t length) : m_str(Allocate(text, length, false)) {}
    CComBSTR(const CComBSTR& other) : m_str(other.m_str ? Allocate(other.m_str, other.Length(), false) : nullptr) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    // The parameter is copied or moved before the body runs, so a failed allocation leaves this
    // object unchanged. The old string is freed with the parameter.
    CComBSTR& operator=(CComBSTR other) noexcept
    {
        std::swap(m_str, other.m_str);
        return *this;
    }

    unsigned int Length() const noexcept { return SysStringLen(m_str); }
    operator BSTR() const noexcept { return m_str; }
    // For use as an out-parameter: the callee overwrites the pointer, so the old string is freed
    // first. Taking the address therefore always empties the object.
    BSTR* operator&() noexcept
    {
        Empty();
        return &m_str;
    }
    void Empty() noexcept
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    // Takes ownership without copying. The text must not be the string already held, which is
    // freed first.
    void Attach(BSTR text) noexcept
    {
        Empty();
        m_str = text;
    }
    const wchar_t* c_str() const noexcept { return m_str ? m_str : L""; }

private:
    // Null comes back only when isNull is set; a failed allocation throws.
    static BSTR Allocate(LPCOLESTR text, std::size_t length, bool isNull)
    {
        if (isNull)
        {
            return nullptr;
        }
        BSTR result = SysAllocStringLen(text, static_cast<UINT>(length));
        if (!result)
        {
            throw std::bad_alloc();
        }
        return result;
    }
};

// One VARIANT, cleared when it goes.
class CComVariant : public VARIANT
{
public:
    CComVariant() noexcept : VARIANT{} { VariantInit(this); }
    // A plain copy would leave two owners clearing the same string or interface pointer.
    CComVariant(const CComVariant&) = delete;
    CComVariant& operator=(const CComVariant&) = delete;
    ~CComVariant() { VariantClear(this); }

    HRESULT Clear() noexcept { return VariantClear(this); }
};

}  // namespace ATL

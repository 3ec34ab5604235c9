#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "utility/UnknownBase.h"

namespace base::io
{

// A write-only IStream that appends what is written to a standard output stream (not owned), so that a DOM
// document can be saved into a string. Every other stream operation fails with E_FAIL.
template <class Char>
class StlWriteStreamBase : public utility::UnknownBase<IStream>
{
public:
    explicit StlWriteStreamBase(std::basic_ostream<Char>& target) : m_pTarget(&target) {}

    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        m_pTarget->write(static_cast<const Char*>(pv), static_cast<std::streamsize>(cb / sizeof(Char)));
        if (pcbWritten)
        {
            *pcbWritten = cb;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_FAIL; }

    // The text collected so far when the target is a string stream; empty otherwise.
    std::basic_string<Char> GetString() const
    {
        const auto* collected = dynamic_cast<const std::basic_ostringstream<Char>*>(m_pTarget);
        return collected ? collected->str() : std::basic_string<Char>();
    }

private:
    std::basic_ostream<Char>* m_pTarget;
};

}  // namespace base::io

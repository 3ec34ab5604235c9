// A write-only IStream over a pipeline write stream, into which the DOM saves a rewritten print ticket.
#pragma once

#include <cstdint>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "utility/UnknownBase.h"

namespace base::io
{

class PrintWriteStreamToIStream : public utility::UnknownBase<IStream>
{
public:
    // Throws HresultError: E_POINTER for a null target, or the failure of the clock.
    explicit PrintWriteStreamToIStream(IPrintWriteStream* target);

    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // The target's answer; the bytes it took count towards the size.
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    // Name "PrintWriteStream" unless STATFLAG_NONAME, size the bytes written so far.
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    Microsoft::WRL::ComPtr<IPrintWriteStream> m_pTarget;
    std::uint64_t m_bytesWritten = 0;
    FILETIME m_modificationTime{};
    FILETIME m_creationTime{};
    FILETIME m_accessTime{};  // renewed by every write
};

}  // namespace base::io

#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>

#include "utility/UnknownBase.h"

namespace base::io
{

// A read-only IStream over a pipeline read stream, for the DOM's loader. It answers IUnknown and IStream only.
class PrintReadStreamToIStream : public utility::UnknownBase<IStream>
{
public:
    // Throws HresultError (E_POINTER) for a null source.
    explicit PrintReadStreamToIStream(IPrintReadStream* source);

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    // The length, measured once the stream is found non-empty.
    HRESULT MeasureSize(ULONGLONG& size);

    Microsoft::WRL::ComPtr<IPrintReadStream> m_pSource;
    ULONGLONG m_size = 0;
    FILETIME m_modificationTime{};
    FILETIME m_creationTime{};
    FILETIME m_accessTime{};
};

}  // namespace base::io

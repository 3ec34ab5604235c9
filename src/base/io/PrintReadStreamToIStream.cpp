#include "io/PrintReadStreamToIStream.h"

#include <cstring>

#include "exception/Check.h"

namespace base::io
{

PrintReadStreamToIStream::PrintReadStreamToIStream(IPrintReadStream* source) : m_pSource(source)
{
    HRESULT hr = CoFileTimeNow(&m_modificationTime);
    if (SUCCEEDED(hr))
    {
        hr = CoFileTimeNow(&m_creationTime);
    }
    if (SUCCEEDED(hr))
    {
        hr = CoFileTimeNow(&m_accessTime);
    }
    if (SUCCEEDED(hr) && !source)
    {
        hr = E_POINTER;
    }
    exception::ThrowIfFailed(hr);
}

HRESULT STDMETHODCALLTYPE PrintReadStreamToIStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (!pv || !pcbRead)
    {
        return E_POINTER;
    }
    const HRESULT hr = CoFileTimeNow(&m_accessTime);
    if (FAILED(hr))
    {
        return hr;
    }
    if (cb == 0)
    {
        return S_OK;
    }
    BOOL endOfFile = FALSE;
    return m_pSource->ReadBytes(pv, cb, pcbRead, &endOfFile);
}

HRESULT STDMETHODCALLTYPE PrintReadStreamToIStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                                                         ULARGE_INTEGER* plibNewPosition)
{
    ULONGLONG position = 0;
    const HRESULT hr = m_pSource->Seek(dlibMove.QuadPart, dwOrigin, &position);
    if (SUCCEEDED(hr) && plibNewPosition)
    {
        plibNewPosition->QuadPart = position;
    }
    return hr;
}

HRESULT PrintReadStreamToIStream::MeasureSize(ULONGLONG& size)
{
    if (m_size != 0)
    {
        size = m_size;
        return S_OK;
    }
    ULONGLONG current = 0;
    ULONGLONG length = 0;
    HRESULT hr = m_pSource->Seek(0, STREAM_SEEK_CUR, &current);
    if (SUCCEEDED(hr))
    {
        hr = m_pSource->Seek(0, STREAM_SEEK_END, &length);
    }
    if (SUCCEEDED(hr))
    {
        hr = m_pSource->Seek(static_cast<LONGLONG>(current), STREAM_SEEK_SET, nullptr);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    m_size = length;
    size = length;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PrintReadStreamToIStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    static constexpr wchar_t kName[] = L"PrintReadStream";
    if (!pstatstg)
    {
        return E_POINTER;
    }
    ULONGLONG size = 0;
    const HRESULT measured = MeasureSize(size);
    if (FAILED(measured))
    {
        return measured;
    }
    HRESULT hr = S_OK;
    pstatstg->cbSize.QuadPart = size;
    pstatstg->pwcsName = nullptr;
    if (grfStatFlag == STATFLAG_DEFAULT)
    {
        pstatstg->pwcsName = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kName));
        if (pstatstg->pwcsName)
        {
            std::memcpy(pstatstg->pwcsName, kName, sizeof kName);
        }
        else
        {
            hr = E_OUTOFMEMORY;
        }
    }
    pstatstg->type = STGTY_STREAM;
    pstatstg->mtime = m_modificationTime;
    pstatstg->ctime = m_creationTime;
    pstatstg->atime = m_accessTime;
    pstatstg->grfMode = STGM_SHARE_DENY_WRITE;
    pstatstg->grfLocksSupported = LOCK_WRITE;
    pstatstg->clsid = CLSID_NULL;
    pstatstg->grfStateBits = 0;
    return hr;
}

}  // namespace base::io

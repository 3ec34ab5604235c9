#include "PrintWriteStreamToIStream.h"

#include <cstring>

#include "exception/Check.h"

namespace base::io
{
namespace
{

constexpr wchar_t kStreamName[] = L"PrintWriteStream";
constexpr DWORD kStreamMode = STGM_SHARE_DENY_WRITE;

}  // namespace

PrintWriteStreamToIStream::PrintWriteStreamToIStream(IPrintWriteStream* target) : m_pTarget(target)
{
    if (!target)
    {
        exception::ThrowIfFailed(E_POINTER);
    }
    exception::ThrowIfFailed(CoFileTimeNow(&m_modificationTime));
    exception::ThrowIfFailed(CoFileTimeNow(&m_creationTime));
    exception::ThrowIfFailed(CoFileTimeNow(&m_accessTime));
}

HRESULT STDMETHODCALLTYPE PrintWriteStreamToIStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (!pv || !pcbWritten)
    {
        return E_POINTER;
    }
    *pcbWritten = 0;
    const HRESULT timed = CoFileTimeNow(&m_accessTime);
    if (FAILED(timed))
    {
        return timed;
    }
    if (cb == 0)
    {
        return S_OK;
    }
    const HRESULT hr = m_pTarget->WriteBytes(pv, cb, pcbWritten);
    m_bytesWritten += *pcbWritten;
    return hr;
}

HRESULT STDMETHODCALLTYPE PrintWriteStreamToIStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    if (!pstatstg)
    {
        return E_POINTER;
    }
    *pstatstg = STATSTG{};
    if (grfStatFlag != STATFLAG_NONAME)
    {
        auto* pName = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof(kStreamName)));
        if (!pName)
        {
            return E_OUTOFMEMORY;
        }
        std::memcpy(pName, kStreamName, sizeof(kStreamName));
        pstatstg->pwcsName = pName;
    }
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = m_bytesWritten;
    pstatstg->mtime = m_modificationTime;
    pstatstg->ctime = m_creationTime;
    pstatstg->atime = m_accessTime;
    pstatstg->grfMode = kStreamMode;
    pstatstg->grfLocksSupported = LOCK_WRITE;
    pstatstg->clsid = CLSID_NULL;
    pstatstg->grfStateBits = 0;
    return S_OK;
}

}  // namespace base::io

#include "io/PrintReadStreamToSeqStream.h"

namespace pfp
{

PrintReadStreamToSeqStream::PrintReadStreamToSeqStream(IPrintReadStream* source) : m_pSource(source)
{
    m_pSource->AddRef();
}

PrintReadStreamToSeqStream::~PrintReadStreamToSeqStream()
{
    m_pSource->Release();
}

HRESULT STDMETHODCALLTYPE PrintReadStreamToSeqStream::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
    {
        return E_POINTER;
    }
    *ppvObject = nullptr;
    if (riid == __uuidof(ISequentialStream) || riid == IID_IUnknown)
    {
        *ppvObject = static_cast<ISequentialStream*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE PrintReadStreamToSeqStream::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE PrintReadStreamToSeqStream::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
    {
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE PrintReadStreamToSeqStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    BOOL endOfFile = FALSE;
    return m_pSource->ReadBytes(pv, cb, pcbRead, &endOfFile);
}

}  // namespace pfp

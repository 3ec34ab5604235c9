#pragma once

#include <filterpipeline.h>

namespace pfp
{

// An ISequentialStream over a pipeline read stream: the input of the DOM's and the SAX reader's parse. It starts
// with one reference, which its creator hands on and drops.
class PrintReadStreamToSeqStream final : public ISequentialStream
{
public:
    // The source must not be null; it gains a reference.
    explicit PrintReadStreamToSeqStream(IPrintReadStream* source);
    PrintReadStreamToSeqStream(const PrintReadStreamToSeqStream&) = delete;
    PrintReadStreamToSeqStream& operator=(const PrintReadStreamToSeqStream&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    ~PrintReadStreamToSeqStream();

    LONG volatile m_references = 1;
    IPrintReadStream* m_pSource;
};

}  // namespace pfp

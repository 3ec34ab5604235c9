#include <atomic>
#include <cstring>
#include <new>

#include "Layer.h"
#include "com/MemoryStreamPosition.h"
#include "core/GlobalBlock.h"

namespace
{

using tesklayer::detail::GlobalBlock;

// A stream over a global memory block; writing past the end grows the block.
class HGlobalStream final : public IStream
{
public:
    HGlobalStream(HGLOBAL memory, bool deleteOnRelease) : m_memory(memory), m_deleteOnRelease(deleteOnRelease) {}
    HGlobalStream(const HGlobalStream&) = delete;
    HGlobalStream& operator=(const HGlobalStream&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
        {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == __uuidof(ISequentialStream) || riid == __uuidof(IStream))
        {
            *ppvObject = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            if (m_deleteOnRelease)
            {
                GlobalFree(m_memory);
            }
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        GlobalBlock& block = Block();
        return tesklayer::detail::ReadAtPosition(block.data, block.size, m_position, pv, cb, pcbRead);
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv)
        {
            return STG_E_INVALIDFUNCTION;
        }
        GlobalBlock& block = Block();
        if (m_position + cb > block.size && !tesklayer::detail::ResizeBlock(block, m_position + cb))
        {
            return STG_E_MEDIUMFULL;
        }
        std::memcpy(block.data + m_position, pv, cb);
        m_position += cb;
        if (pcbWritten)
        {
            *pcbWritten = cb;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        return tesklayer::detail::SeekPosition(m_position, Block().size, dlibMove, dwOrigin, plibNewPosition);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override
    {
        return tesklayer::detail::ResizeBlock(Block(), libNewSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
        {
            return E_POINTER;
        }
        tesklayer::detail::DescribeMemoryStream(*pstatstg, Block().size);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    HGLOBAL Memory() const { return m_memory; }

private:
    ~HGlobalStream() = default;
    GlobalBlock& Block() { return *tesklayer::detail::ToBlock(m_memory); }

    std::atomic<ULONG> m_references{1};
    HGLOBAL m_memory;
    bool m_deleteOnRelease;
    std::size_t m_position = 0;
};

}  // namespace

extern "C"
{
    HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm)
    {
        if (!ppstm)
        {
            return E_INVALIDARG;
        }
        *ppstm = nullptr;
        HGLOBAL memory = hGlobal ? hGlobal : GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory)
        {
            return E_OUTOFMEMORY;
        }
        auto* stream = new (std::nothrow) HGlobalStream(memory, fDeleteOnRelease != FALSE);
        if (!stream)
        {
            if (!hGlobal)
            {
                GlobalFree(memory);
            }
            return E_OUTOFMEMORY;
        }
        *ppstm = stream;
        return S_OK;
    }

    HRESULT WINAPI GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal)
    {
        if (!pstm || !phglobal)
        {
            return E_INVALIDARG;
        }
        // Only the layer's own streams have a block behind them.
        auto* stream = dynamic_cast<HGlobalStream*>(pstm);
        if (!stream)
        {
            return E_INVALIDARG;
        }
        *phglobal = stream->Memory();
        return S_OK;
    }

}  // extern "C"

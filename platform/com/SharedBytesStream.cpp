#include "com/SharedBytesStream.h"

#include <algorithm>
#include <limits>

#include "com/LayerObject.h"
#include "com/MemoryStreamPosition.h"

namespace tesklayer::detail
{
namespace
{

constexpr HRESULT STG_E_ACCESSDENIED = MakeHresult(0x80030005);
// Reads in pieces of this many bytes from a stream whose length is not known.
constexpr ULONG kReadChunk = 1 << 16;

class SharedBytesStream final : public LayerObject<SharedBytesStream, IStream>
{
public:
    using Answered = InterfaceList<IStream, ISequentialStream>;

    explicit SharedBytesStream(SharedBytes bytes, std::size_t position = 0)
        : m_bytes(std::move(bytes)), m_position(position)
    {
    }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        return ReadAtPosition(m_bytes->data(), m_bytes->size(), m_position, pv, cb, pcbRead);
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* pcbWritten) override
    {
        if (pcbWritten)
        {
            *pcbWritten = 0;
        }
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        return SeekPosition(m_position, m_bytes->size(), dlibMove, dwOrigin, plibNewPosition);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override
    {
        if (!pstm)
        {
            return STG_E_INVALIDFUNCTION;
        }
        const std::size_t size = m_bytes->size();
        const std::size_t available = m_position < size ? size - m_position : 0;
        std::size_t left = static_cast<std::size_t>(std::min<ULONGLONG>(cb.QuadPart, available));
        ULONGLONG written = 0;
        HRESULT hr = S_OK;
        while (left > 0 && SUCCEEDED(hr))
        {
            const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(left, std::numeric_limits<ULONG>::max()));
            ULONG done = 0;
            hr = pstm->Write(m_bytes->data() + m_position, piece, &done);
            m_position += done;
            written += done;
            left -= done;
            if (SUCCEEDED(hr) && done == 0)
            {
                hr = STG_E_MEDIUMFULL;
            }
        }
        if (pcbRead)
        {
            pcbRead->QuadPart = written;
        }
        if (pcbWritten)
        {
            pcbWritten->QuadPart = written;
        }
        return hr;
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
        DescribeMemoryStream(*pstatstg, m_bytes->size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override
    {
        if (!ppstm)
        {
            return E_POINTER;
        }
        *ppstm = MakeLayerObject<SharedBytesStream>(m_bytes, m_position).Detach();
        return *ppstm ? S_OK : E_OUTOFMEMORY;
    }

private:
    SharedBytes m_bytes;
    std::size_t m_position;
};

}  // namespace

HRESULT CreateSharedBytesStream(SharedBytes bytes, IStream** stream)
{
    if (!stream)
    {
        return E_POINTER;
    }
    *stream = nullptr;
    if (!bytes)
    {
        return E_INVALIDARG;
    }
    *stream = MakeLayerObject<SharedBytesStream>(std::move(bytes)).Detach();
    return *stream ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadWholeStream(IStream* stream, std::vector<std::byte>& bytes, std::size_t maxBytes)
{
    if (!stream)
    {
        return E_POINTER;
    }
    return Guarded(
        [&]
        {
            bytes.clear();
            // A stream that cannot seek is read from where it stands.
            stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
            for (;;)
            {
                const std::size_t used = bytes.size();
                if (used > maxBytes)
                {
                    bytes.clear();
                    return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
                }
                // Never more than one byte past the most that is taken, however long the stream.
                const ULONG piece = ULONG(std::min<std::size_t>(kReadChunk, maxBytes - used + 1));
                bytes.resize(used + piece);
                ULONG read = 0;
                const HRESULT hr = stream->Read(bytes.data() + used, piece, &read);
                bytes.resize(used + std::min(read, piece));
                if (FAILED(hr))
                {
                    return hr;
                }
                if (read == 0)
                {
                    return S_OK;
                }
            }
        });
}

HRESULT WriteAll(ISequentialStream* stream, const std::vector<std::byte>& bytes)
{
    if (!stream)
    {
        return E_POINTER;
    }
    std::size_t offset = 0;
    while (offset < bytes.size())
    {
        const ULONG piece =
            static_cast<ULONG>(std::min<std::size_t>(bytes.size() - offset, std::numeric_limits<ULONG>::max()));
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data() + offset, piece, &written);
        if (FAILED(hr))
        {
            return hr;
        }
        if (written == 0)
        {
            return STG_E_MEDIUMFULL;
        }
        offset += written;
    }
    return S_OK;
}

}  // namespace tesklayer::detail

/*
 * Carries bytes from one filter's writer to the next one's reader through a bounded queue of
 * chunks. Write waits while the queue is full and Read while it is empty, both on one condition
 * variable under one mutex, so every change of state wakes all waiters. Close ends the stream but
 * leaves queued bytes readable, whereas Cancel throws them away and fails both sides. The two COM
 * classes only add the call check and share ownership of the channel.
 */
#include "pipeline/ByteChannel.h"

#include <cstring>
#include <memory>

#include "com/CallHook.h"
#include "com/ComObject.h"

namespace host
{
namespace
{

const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

class ChannelReader final : public ComObject<IPrintReadStream>
{
public:
    explicit ChannelReader(std::shared_ptr<ByteChannel> channel) : m_channel(std::move(channel)) {}

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG, DWORD, ULONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead, BOOL* pbEndOfFile) override
    {
        if (const HRESULT injected = CheckCall("Channel.ReadBytes"); FAILED(injected))
        {
            return injected;
        }
        return m_channel->Read(pvBuffer, cbRequested, pcbRead, pbEndOfFile);
    }

private:
    std::shared_ptr<ByteChannel> m_channel;
};

class ChannelWriter final : public ComObject<IPrintWriteStream>
{
public:
    explicit ChannelWriter(std::shared_ptr<ByteChannel> channel) : m_channel(std::move(channel)) {}

    HRESULT STDMETHODCALLTYPE WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) override
    {
        if (const HRESULT injected = CheckCall("Channel.WriteBytes"); FAILED(injected))
        {
            return injected;
        }
        return m_channel->Write(pvBuffer, cbBuffer, pcbWritten);
    }
    void STDMETHODCALLTYPE Close() override { m_channel->Close(); }

private:
    std::shared_ptr<ByteChannel> m_channel;
};

}  // namespace

HRESULT ByteChannel::Write(const void* data, ULONG size, ULONG* written)
{
    if (written)
    {
        *written = 0;
    }
    if (size > 0 && !data)
    {
        return E_POINTER;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    ULONG done = 0;
    std::unique_lock lock(m_mutex);
    while (done < size)
    {
        // The wait lets go of the lock, so a write larger than the whole queue still completes as
        // the reader drains it.
        m_changed.wait(lock, [&] { return m_cancelled || m_closed || m_chunks.size() < kMaxChunks; });
        // Tested before m_closed, so a cancelled job reports the cancellation even if the channel
        // was closed as well.
        if (m_cancelled)
        {
            return kCancelled;
        }
        if (m_closed)
        {
            return E_UNEXPECTED;  // a write after Close
        }
        // A write of two and a half times kChunkBytes becomes three chunks, the last half full.
        // The count in written grows with each, so a write cut short still tells how much was
        // queued.
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(size - done, kChunkBytes));
        m_chunks.emplace_back(bytes + done, bytes + done + part);
        done += part;
        if (written)
        {
            *written = done;
        }
        m_changed.notify_all();
    }
    return S_OK;
}

void ByteChannel::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

HRESULT ByteChannel::Read(void* data, ULONG size, ULONG* read, BOOL* endOfFile)
{
    if (!data || !read)
    {
        return E_POINTER;
    }
    *read = 0;
    std::unique_lock lock(m_mutex);
    // Waits for some data, not for the full size asked, so a read may come back short before the
    // end.
    m_changed.wait(lock, [&] { return m_cancelled || m_closed || !m_chunks.empty(); });
    if (m_cancelled)
    {
        return kCancelled;
    }
    auto* out = static_cast<BYTE*>(data);
    while (*read < size && !m_chunks.empty())
    {
        const std::vector<BYTE>& chunk = m_chunks.front();
        // With chunks of 10 and 5 bytes, a read of 12 takes 10 and then 2, leaving m_readOffset at
        // 2; the next read starts there and finds 3.
        const std::size_t part = std::min<std::size_t>(size - *read, chunk.size() - m_readOffset);
        std::memcpy(out + *read, chunk.data() + m_readOffset, part);
        *read += static_cast<ULONG>(part);
        m_readOffset += part;
        if (m_readOffset == chunk.size())
        {
            m_chunks.pop_front();
            m_readOffset = 0;
        }
    }
    // The end is reported along with the last bytes if the channel is already closed. If Close
    // comes later, one more read returns no bytes and TRUE.
    if (endOfFile)
    {
        *endOfFile = m_closed && m_chunks.empty() ? TRUE : FALSE;
    }
    m_changed.notify_all();
    return S_OK;
}

void ByteChannel::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // m_readOffset may be left over from a dropped chunk, which does no harm because Read returns
    // before using it once m_cancelled is set.
    m_chunks.clear();
    m_changed.notify_all();
}

bool ByteChannel::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

Microsoft::WRL::ComPtr<IPrintReadStream> MakeChannelReader(std::shared_ptr<ByteChannel> channel)
{
    return MakeObject<ChannelReader>(std::move(channel));
}

Microsoft::WRL::ComPtr<IPrintWriteStream> MakeChannelWriter(std::shared_ptr<ByteChannel> channel)
{
    return MakeObject<ChannelWriter>(std::move(channel));
}

}  // namespace host

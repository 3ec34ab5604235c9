// The bytes between two byte filters: a bounded queue, so that a fast writer waits for a slow reader and memory
// stays constant whatever the job's size.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace host
{

class ByteChannel
{
public:
    static constexpr std::size_t kChunkBytes = 1 << 20;
    static constexpr std::size_t kMaxChunks = 8;

    // Blocks while the queue is full. Fails once the channel is cancelled.
    HRESULT Write(const void* data, ULONG size, ULONG* written);
    // After the last write; the reader then sees the end.
    void Close();
    // Blocks until there are bytes or the end. Fails once the channel is cancelled.
    HRESULT Read(void* data, ULONG size, ULONG* read, BOOL* endOfFile);
    // Wakes both sides for good: a failed or cancelled job must never leave a filter waiting.
    void Cancel();

    bool IsClosed() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<BYTE>> m_chunks;
    std::size_t m_readOffset = 0;
    bool m_closed = false;
    bool m_cancelled = false;
};

// The pipeline's stream objects over the two ends of a channel.
Microsoft::WRL::ComPtr<IPrintReadStream> MakeChannelReader(std::shared_ptr<ByteChannel> channel);
Microsoft::WRL::ComPtr<IPrintWriteStream> MakeChannelWriter(std::shared_ptr<ByteChannel> channel);

}  // namespace host

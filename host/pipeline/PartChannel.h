// The parts between two filters, or between a filter and the host's packing: a bounded queue, so that a fast
// writer waits for a slow reader. Parts are handed on by reference and never copied.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "xps/PartStore.h"

namespace host
{

class PartChannel
{
public:
    static constexpr std::size_t kMaxParts = 64;

    // Blocks while the queue is full. Fails once the channel is cancelled, and after Close.
    HRESULT Push(IUnknown* part);
    // After the last part; the reader then sees the end. A second Close does nothing.
    void Close();
    // Blocks until there is a part (S_OK) or the end (S_FALSE, no part). Fails once the channel is cancelled.
    HRESULT Pop(IUnknown** part);
    // Wakes both sides for good: a failed or cancelled job must never leave a filter waiting.
    void Cancel();

    bool IsClosed() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Microsoft::WRL::ComPtr<IUnknown>> m_parts;
    bool m_closed = false;
    bool m_cancelled = false;
};

// The pipeline's objects over the two ends of a channel. The consumer makes new parts in the job's store.
Microsoft::WRL::ComPtr<IXpsDocumentProvider> MakePartProvider(std::shared_ptr<PartChannel> channel);
Microsoft::WRL::ComPtr<IXpsDocumentConsumer> MakePartConsumer(std::shared_ptr<PartChannel> channel,
                                                              std::shared_ptr<xps::PartStore> store);

}  // namespace host

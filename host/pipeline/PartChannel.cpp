/*
 * Passes parts between two threads through a bounded queue, with COM objects in front of it for
 * the filters. Consumer pushes into the channel and Provider pops from it, and both share its
 * ownership, so it lives as long as either is held. One mutex guards the queue and the closed and
 * cancelled flags, and each change wakes the waiters on one shared condition. Closing lets the
 * reader drain what is queued, while cancelling drops it.
 */
#include "pipeline/PartChannel.h"

#include "com/CallHook.h"
#include "com/ComObject.h"
#include "xps/PackageError.h"
#include "xps/PartName.h"
#include "xps/Parts.h"

namespace host
{
namespace
{

const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

class Provider final : public ComObject<IXpsDocumentProvider>
{
public:
    explicit Provider(std::shared_ptr<PartChannel> channel) : m_channel(std::move(channel)) {}

    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** ppIXpsPart) override
    {
        // An injected failure returns before Pop, so it takes no part off the queue.
        if (const HRESULT injected = CheckCall("Provider.GetXpsPart"); FAILED(injected))
        {
            return injected;
        }
        return m_channel->Pop(ppIXpsPart);
    }

private:
    std::shared_ptr<PartChannel> m_channel;
};

class Consumer final : public ComObject<IXpsDocumentConsumer>
{
public:
    Consumer(std::shared_ptr<PartChannel> channel, std::shared_ptr<xps::PartStore> store)
        : m_channel(std::move(channel)), m_store(std::move(store))
    {
    }

    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown* pUnknown) override { return Send(pUnknown); }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument* pIXpsDocument) override { return Send(pIXpsDocument); }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence* pIFixedDocumentSequence) override
    {
        return Send(pIFixedDocumentSequence);
    }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument* pIFixedDocument) override
    {
        return Send(pIFixedDocument);
    }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* pIFixedPage) override
    {
        return Send(static_cast<IPartBase*>(pIFixedPage));
    }
    HRESULT STDMETHODCALLTYPE CloseSender() override
    {
        if (const HRESULT injected = CheckCall("Consumer.CloseSender"); FAILED(injected))
        {
            return injected;
        }
        m_channel->Close();
        return S_OK;
    }
    // Creates the part but does not queue it; the caller fills it and passes it to a Send method.
    // Both results are nulled before anything can fail, so an early return leaves no stale
    // pointer.
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                              IPrintWriteStream** ppWriteStream) override
    {
        if (!uri || !ppNewObject || !ppWriteStream)
        {
            return E_POINTER;
        }
        *ppNewObject = nullptr;
        *ppWriteStream = nullptr;
        if (const HRESULT injected = CheckCall("Consumer.GetNewEmptyPart"); FAILED(injected))
        {
            return injected;
        }
        std::string name;
        try
        {
            name = xps::RootedName(xps::Narrow(uri));
        }
        catch (const xps::PackageError&)
        {
            // A name that is refused becomes an HRESULT here, since this exception must not cross
            // the COM boundary.
            return E_INVALIDARG;
        }
        return xps::MakeEmptyPart(riid, name, m_store, ppNewObject, ppWriteStream);
    }

private:
    HRESULT Send(IUnknown* part)
    {
        if (const HRESULT injected = CheckCall("Consumer.Send"); FAILED(injected))
        {
            return injected;
        }
        return m_channel->Push(part);
    }

    std::shared_ptr<PartChannel> m_channel;
    std::shared_ptr<xps::PartStore> m_store;
};

}  // namespace

HRESULT PartChannel::Push(IUnknown* part)
{
    if (!part)
    {
        return E_POINTER;
    }
    std::unique_lock lock(m_mutex);
    // Blocks while kMaxParts parts are waiting, which holds a fast sender to the reader's pace.
    // Close and Cancel also end the wait, so a sender is not left stuck on a full queue.
    m_changed.wait(lock, [&] { return m_cancelled || m_closed || m_parts.size() < kMaxParts; });
    if (m_cancelled)
    {
        return kCancelled;
    }
    if (m_closed)
    {
        return E_UNEXPECTED;  // sent after CloseSender
    }
    m_parts.emplace_back(part);
    // Senders and readers wait on the same condition, so notify_one could wake the wrong side and
    // leave the right one asleep.
    m_changed.notify_all();
    return S_OK;
}

void PartChannel::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

HRESULT PartChannel::Pop(IUnknown** part)
{
    if (!part)
    {
        return E_POINTER;
    }
    *part = nullptr;
    std::unique_lock lock(m_mutex);
    // Closed does not mean empty: with two parts queued at Close, two more calls return S_OK and
    // the third returns S_FALSE.
    m_changed.wait(lock, [&] { return m_cancelled || m_closed || !m_parts.empty(); });
    if (m_cancelled)
    {
        return kCancelled;
    }
    if (m_parts.empty())
    {
        return S_FALSE;
    }
    *part = m_parts.front().Detach();
    // Detach has emptied this entry, so removing it releases nothing; the reference now belongs to
    // the caller.
    m_parts.pop_front();
    m_changed.notify_all();
    return S_OK;
}

// Cancelling wins over closing: both Push and Pop test it first, so even a closed channel then
// answers kCancelled rather than S_FALSE.
void PartChannel::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    m_parts.clear();
    m_changed.notify_all();
}

// Tells only whether Close was called: parts may still be queued, and Cancel alone does not set
// it.
bool PartChannel::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

Microsoft::WRL::ComPtr<IXpsDocumentProvider> MakePartProvider(std::shared_ptr<PartChannel> channel)
{
    return MakeObject<Provider>(std::move(channel));
}

Microsoft::WRL::ComPtr<IXpsDocumentConsumer> MakePartConsumer(std::shared_ptr<PartChannel> channel,
                                                              std::shared_ptr<xps::PartStore> store)
{
    return MakeObject<Consumer>(std::move(channel), std::move(store));
}

}  // namespace host

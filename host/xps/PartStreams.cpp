#include "xps/PartStreams.h"

#include <mutex>
#include <string>

#include "com/CallHook.h"
#include "com/ComObject.h"
#include "xps/PackageError.h"

namespace host::xps
{
namespace
{

constexpr std::size_t kSkipBytes = std::size_t{64} * 1024;

thread_local std::string t_readFailure;

class ReadStream final : public ComObject<IPrintReadStream>
{
public:
    explicit ReadStream(std::shared_ptr<const PartContent> content) : m_content(std::move(content)) {}

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) override
    {
        std::lock_guard lock(m_mutex);
        try
        {
            LONGLONG base = 0;
            switch (dwOrigin)
            {
                case STREAM_SEEK_SET:
                    break;
                case STREAM_SEEK_CUR:
                    base = static_cast<LONGLONG>(m_position);
                    break;
                case STREAM_SEEK_END:
                    base = static_cast<LONGLONG>(m_content->Size());
                    break;
                default:
                    return E_INVALIDARG;
            }
            if (base + dlibMove < 0)
            {
                return E_INVALIDARG;
            }
            MoveTo(static_cast<std::uint64_t>(base + dlibMove));
            if (plibNewPosition)
            {
                *plibNewPosition = m_position;
            }
            return S_OK;
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        catch (const std::exception& e)
        {
            t_readFailure = e.what();
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
    }

    HRESULT STDMETHODCALLTYPE ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead, BOOL* pbEndOfFile) override
    {
        if (!pvBuffer || !pcbRead)
        {
            return E_POINTER;
        }
        *pcbRead = 0;
        if (const HRESULT injected = CheckCall("PartStream.ReadBytes"); FAILED(injected))
        {
            return injected;
        }
        std::lock_guard lock(m_mutex);
        try
        {
            GoToPosition();
            std::size_t count = 0;
            if (m_position > m_readerPosition)
            {
                count = 0;  // beyond the end, where a seek may go
            }
            else
            {
                count = m_reader->Read(pvBuffer, cbRequested);
                m_position += count;
                m_readerPosition = m_position;
            }
            *pcbRead = static_cast<ULONG>(count);
            if (pbEndOfFile)
            {
                *pbEndOfFile = count < cbRequested ? TRUE : FALSE;
            }
            return S_OK;
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        catch (const std::exception& e)
        {
            t_readFailure = e.what();
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
    }

private:
    void Reopen()
    {
        m_reader = m_content->Open();
        m_readerPosition = 0;
    }

    // A seek only notes where the caller stands: a seek to the end for the size and back to the start, as
    // readers of a part do first, then costs nothing.
    void MoveTo(std::uint64_t target) { m_position = target; }

    // Brings the reader to the caller's position, or to the end when that lies beyond it. Contents are read
    // forward only; going back starts again from the first byte.
    void GoToPosition()
    {
        if (!m_reader || m_position < m_readerPosition)
        {
            Reopen();
        }
        std::string buffer;
        while (m_readerPosition < m_position)
        {
            buffer.resize(kSkipBytes);
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kSkipBytes, m_position - m_readerPosition));
            const std::size_t count = m_reader->Read(buffer.data(), want);
            if (count == 0)
            {
                break;  // past the end: reads there give nothing
            }
            m_readerPosition += count;
        }
    }

    std::shared_ptr<const PartContent> m_content;
    std::unique_ptr<ContentReader> m_reader;
    std::uint64_t m_readerPosition = 0;  // where m_reader stands
    std::uint64_t m_position = 0;        // where the caller stands, which the next read goes to first
    std::mutex m_mutex;
};

// What a part holds when its written bytes could not be kept: every read fails with the store's reason.
class LostContent final : public PartContent
{
public:
    explicit LostContent(std::string cause) : m_cause(std::move(cause)) {}
    std::uint64_t Size() const override { throw PackageError(m_cause); }
    std::unique_ptr<ContentReader> Open() const override { throw PackageError(m_cause); }

private:
    std::string m_cause;
};

class WriteStream final : public ComObject<IPrintWriteStream>
{
public:
    WriteStream(const std::shared_ptr<PartStore>& store, ContentSink closed)
        : m_writer(store->NewWriter()), m_closed(std::move(closed))
    {
    }

    HRESULT STDMETHODCALLTYPE WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) override
    {
        if (pcbWritten)
        {
            *pcbWritten = 0;
        }
        if (cbBuffer > 0 && !pvBuffer)
        {
            return E_POINTER;
        }
        if (const HRESULT injected = CheckCall("PartStream.WriteBytes"); FAILED(injected))
        {
            return injected;
        }
        std::lock_guard lock(m_mutex);
        if (!m_writer)
        {
            return E_UNEXPECTED;  // written after Close
        }
        try
        {
            m_writer->Write(pvBuffer, cbBuffer);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        catch (const std::exception& e)
        {
            // The store's reason (a full disk, say) is what the job's line must give; the code cannot carry it.
            t_readFailure = e.what();
            return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
        }
        if (pcbWritten)
        {
            *pcbWritten = cbBuffer;
        }
        return S_OK;
    }

    void STDMETHODCALLTYPE Close() override
    {
        std::unique_ptr<PartStore::Writer> writer;
        {
            std::lock_guard lock(m_mutex);
            writer = std::move(m_writer);
        }
        if (!writer)
        {
            return;
        }
        std::shared_ptr<const PartContent> content;
        try
        {
            content = writer->Finish();
        }
        catch (const std::exception& e)
        {
            // Close cannot fail; the part learns that its bytes were lost, and why, and fails whoever reads it next
            // with that reason.
            try
            {
                content = std::make_shared<LostContent>(e.what());
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        m_closed(std::move(content));
    }

private:
    std::unique_ptr<PartStore::Writer> m_writer;
    ContentSink m_closed;
    std::mutex m_mutex;
};

}  // namespace

std::string LastReadFailureOfThread()
{
    return t_readFailure;
}

void ClearReadFailureOfThread()
{
    t_readFailure.clear();
}

void SetReadFailureOfThread(std::string why)
{
    t_readFailure = std::move(why);
}

Microsoft::WRL::ComPtr<IPrintReadStream> MakeReadStream(std::shared_ptr<const PartContent> content)
{
    return MakeObject<ReadStream>(std::move(content));
}

Microsoft::WRL::ComPtr<IPrintWriteStream> MakeWriteStream(const std::shared_ptr<PartStore>& store, ContentSink closed)
{
    return MakeObject<WriteStream>(store, std::move(closed));
}

}  // namespace host::xps

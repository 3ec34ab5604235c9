/*
 * Serves XPS parts out of strings through the filter pipeline's COM interfaces. A test builds
 * parts with the Make functions, puts them in a provider and pulls them one at a time; a part
 * hands out its print ticket, and the ticket hands out a stream. Each GetStream call makes a new
 * stream with its own copy of the bytes and its own position, so readers do not disturb each
 * other. Objects start with a reference count of one, which the Make functions move into a ComPtr
 * with Attach.
 */
#include "FakeParts.h"

#include <cstring>

#include <atlbase.h>

namespace printschema_testing
{
namespace
{

using Microsoft::WRL::ComPtr;

class ReadStream final : public Counted<IPrintReadStream>
{
public:
    explicit ReadStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    // The target is the base plus the move: with ten bytes, a move of -3 from the end gives 7. An
    // origin other than STREAM_SEEK_SET and STREAM_SEEK_CUR counts from the end.
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override
    {
        const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(m_position)
                                                          : static_cast<LONGLONG>(m_bytes.size());
        // Checked before the member is written, so a refused seek leaves the position as it was. A
        // target beyond the end is accepted.
        if (base + move < 0)
        {
            return E_INVALIDARG;
        }
        m_position = static_cast<std::size_t>(base + move);
        if (position)
        {
            *position = m_position;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) override
    {
        // Seek can put the position beyond the end, where the unsigned subtraction would wrap to a
        // huge count; the comparison gives 0 instead.
        const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const std::size_t count = size < left ? size : left;
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        *read = static_cast<ULONG>(count);
        // The read that takes the last byte already reports the end. Of five bytes, a read of
        // three gives false, and a second read of three gives two bytes and true.
        if (endOfFile)
        {
            *endOfFile = m_position >= m_bytes.size();
        }
        return S_OK;
    }

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};

class StreamFactory final : public Counted<IPrintReadStreamFactory>
{
public:
    explicit StreamFactory(std::string bytes) : m_bytes(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override
    {
        return MakeReadStream(m_bytes).CopyTo(stream);
    }

private:
    std::string m_bytes;
};

class TicketPart final : public Counted<IPartPrintTicket>
{
public:
    // The inherited QueryInterface knows only IUnknown and the interface of the template argument,
    // so the base interface must be named here or a query for it gives E_NOINTERFACE.
    bool Also(REFIID riid) const override { return riid == __uuidof(IPartBase); }
    explicit TicketPart(std::string bytes) : m_bytes(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override
    {
        *uri = SysAllocString(L"/ticket.xml");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override
    {
        return MakeReadStream(m_bytes).CopyTo(stream);
    }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }

private:
    std::string m_bytes;
};

// Each call makes a new part, whose first reference goes to the caller. Only nullopt means no
// ticket: an empty string is still a ticket, with a stream of no bytes. The output is null
// whenever the call fails.
HRESULT HandOutTicket(const std::optional<std::string>& ticket, IPartPrintTicket** part)
{
    *part = nullptr;
    if (!ticket)
    {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    *part = new TicketPart(*ticket);
    return S_OK;
}

// Carries no data; a consumer can only recognise it by its interface.
class XpsDocument final : public Counted<IXpsDocument>
{
public:
    HRESULT STDMETHODCALLTYPE GetThumbnail(IPartThumbnail**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnail(IPartThumbnail*) override { return E_NOTIMPL; }
};

class Sequence final : public Counted<IFixedDocumentSequence>
{
public:
    explicit Sequence(std::optional<std::string> ticket) : m_ticket(std::move(ticket)) {}
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override
    {
        *uri = SysAllocString(L"/FixedDocumentSequence.fdseq");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ticket) override
    {
        return HandOutTicket(m_ticket, ticket);
    }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }

private:
    std::optional<std::string> m_ticket;
};

class Document final : public Counted<IFixedDocument>
{
public:
    explicit Document(std::optional<std::string> ticket) : m_ticket(std::move(ticket)) {}
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override
    {
        *uri = SysAllocString(L"/Documents/1/FixedDocument.fdoc");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ticket) override
    {
        return HandOutTicket(m_ticket, ticket);
    }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }

private:
    std::optional<std::string> m_ticket;
};

class Page final : public Counted<IFixedPage>
{
public:
    bool Also(REFIID riid) const override { return riid == __uuidof(IPartBase); }
    Page(std::optional<std::string> ticket, std::wstring uri) : m_ticket(std::move(ticket)), m_uri(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override
    {
        *uri = SysAllocString(m_uri.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override
    {
        // The markup is the same for each page; pages differ in ticket and URI.
        return MakeReadStream("<FixedPage/>").CopyTo(stream);
    }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ticket) override
    {
        return HandOutTicket(m_ticket, ticket);
    }
    HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator**) override { return E_NOTIMPL; }

private:
    std::optional<std::string> m_ticket;
    std::wstring m_uri;
};

class Provider final : public Counted<IXpsDocumentProvider>
{
public:
    explicit Provider(std::vector<ComPtr<IUnknown>> parts) : m_parts(std::move(parts)) {}
    // Goes through the parts once and cannot be rewound. With two parts the calls give S_OK, S_OK
    // and then S_FALSE with a null part, as does each later call. S_FALSE is a success code, so a
    // loop that tests only for failure would not end.
    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override
    {
        *part = nullptr;
        if (m_next >= m_parts.size())
        {
            return S_FALSE;
        }
        return m_parts[m_next++].CopyTo(part);
    }

private:
    std::vector<ComPtr<IUnknown>> m_parts;
    std::size_t m_next = 0;
};

// Takes over the reference the object was created with. Attach adds none, As adds one through
// QueryInterface, and the end of the function drops the first, so the caller holds the only one.
template <class T>
ComPtr<IUnknown> AsUnknown(T* object)
{
    ComPtr<T> owned;
    owned.Attach(object);
    ComPtr<IUnknown> unknown;
    owned.As(&unknown);
    return unknown;
}

}  // namespace

ComPtr<IPrintReadStream> MakeReadStream(std::string bytes)
{
    ComPtr<IPrintReadStream> stream;
    stream.Attach(new ReadStream(std::move(bytes)));
    return stream;
}

ComPtr<IPrintReadStreamFactory> MakeStreamFactory(std::string bytes)
{
    ComPtr<IPrintReadStreamFactory> factory;
    factory.Attach(new StreamFactory(std::move(bytes)));
    return factory;
}

ComPtr<IUnknown> MakeXpsDocument()
{
    return AsUnknown(new XpsDocument);
}

ComPtr<IUnknown> MakeSequence(std::optional<std::string> ticket)
{
    return AsUnknown(new Sequence(std::move(ticket)));
}

ComPtr<IUnknown> MakeDocument(std::optional<std::string> ticket)
{
    return AsUnknown(new Document(std::move(ticket)));
}

ComPtr<IUnknown> MakePage(std::optional<std::string> ticket, std::wstring uri)
{
    return AsUnknown(new Page(std::move(ticket), std::move(uri)));
}

ComPtr<IXpsDocumentProvider> MakeProvider(std::vector<ComPtr<IUnknown>> parts)
{
    ComPtr<IXpsDocumentProvider> provider;
    provider.Attach(new Provider(std::move(parts)));
    return provider;
}

}  // namespace printschema_testing

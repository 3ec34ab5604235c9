#include "xml/DocumentStream.h"

#include <new>
#include <string>

#include "com/LayerObject.h"
#include "com/MemoryStreamPosition.h"
#include "xml/DomDocument.h"

namespace tesklayer::xml
{
namespace
{

class DocumentStream final : public detail::LayerObject<DocumentStream, IStream>
{
public:
    // It answers its interface's base as well.
    using Answered = detail::InterfaceList<IStream, ISequentialStream>;

    explicit DocumentStream(DomDocument& document) : m_pDocument(&document), m_document(document) {}

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv)
        {
            return STG_E_INVALIDFUNCTION;
        }
        const HRESULT hr = Settle();
        if (FAILED(hr))
        {
            return hr;
        }
        const std::string& text = Snapshot();
        return detail::ReadAtPosition(text.data(), text.size(), m_position, pv, cb, pcbRead);
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv)
        {
            return STG_E_INVALIDFUNCTION;
        }
        m_written.append(static_cast<const char*>(pv), cb);
        m_dirty = true;
        if (pcbWritten)
        {
            *pcbWritten = cb;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        const HRESULT hr = Settle();
        if (FAILED(hr))
        {
            return hr;
        }
        // Only a seek from the end needs the document's text; a rewind must not make it only to throw it away.
        const std::size_t size = dwOrigin == STREAM_SEEK_END ? Snapshot().size() : 0;
        const HRESULT sought = detail::SeekPosition(m_position, size, dlibMove, dwOrigin, plibNewPosition);
        if (SUCCEEDED(sought) && m_position == 0)
        {
            // A rewound stream reads the document as it stands now.
            m_haveSnapshot = false;
        }
        return sought;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return Settle(); }
    HRESULT STDMETHODCALLTYPE Revert() override
    {
        m_written.clear();
        m_dirty = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
        {
            return E_POINTER;
        }
        const HRESULT hr = Settle();
        if (FAILED(hr))
        {
            return hr;
        }
        detail::DescribeMemoryStream(*pstatstg, Snapshot().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    ~DocumentStream() override { Settle(); }

    // Written markup becomes the document; malformed markup fails with its parse error's code.
    HRESULT Settle()
    {
        if (!m_dirty)
        {
            return S_OK;
        }
        m_dirty = false;
        const HRESULT hr = m_document.LoadBytes(m_written, false, "");
        m_written.clear();
        m_haveSnapshot = false;
        m_position = 0;
        if (hr == S_OK)
        {
            return S_OK;
        }
        return FAILED(hr) ? hr : m_document.LastParse().code;
    }
    const std::string& Snapshot()
    {
        if (!m_haveSnapshot)
        {
            m_snapshot = m_document.Serialize();
            m_haveSnapshot = true;
        }
        return m_snapshot;
    }

    Microsoft::WRL::ComPtr<IXMLDOMDocument2> m_pDocument;
    DomDocument& m_document;
    std::string m_snapshot;
    bool m_haveSnapshot = false;
    std::size_t m_position = 0;
    std::string m_written;
    bool m_dirty = false;
};

}  // namespace

IStream* MakeDocumentStream(DomDocument& document)
{
    return new (std::nothrow) DocumentStream(document);
}

}  // namespace tesklayer::xml

/*
 * Turns a VARIANT holding a stream or a BSTR into a byte source and hands it to RunSaxParse with
 * the content handler. A static initializer registers the factory, which makes a new reader for
 * each request. The reader's parsing flag is held by a scope object while a parse runs, so a
 * nested call is turned away. Input is checked before the flag is set, so a refused argument
 * leaves the reader ready.
 */
#include "xml/SaxReader.h"

#include <string_view>

#include "Layer.h"
#include "com/ClassRegistry.h"
#include "xml/SaxParse.h"
#include "xml/SaxSource.h"

namespace tesklayer::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

// Tries IStream second because an object may answer for that interface without answering for its
// base. Null when it has neither.
ComPtr<ISequentialStream> SequentialStreamOf(IUnknown* unknown)
{
    ComPtr<ISequentialStream> stream;
    if (SUCCEEDED(unknown->QueryInterface(__uuidof(ISequentialStream), reinterpret_cast<void**>(&stream))))
    {
        return stream;
    }
    ComPtr<IStream> full;
    if (SUCCEEDED(unknown->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&full))))
    {
        stream = full;
    }
    return stream;
}

// Clears the parsing flag however the parse ends, a handler's exception included.
class ParsingScope
{
public:
    explicit ParsingScope(bool& parsing) : m_parsing(parsing) { m_parsing = true; }
    ParsingScope(const ParsingScope&) = delete;
    ParsingScope& operator=(const ParsingScope&) = delete;
    ~ParsingScope() { m_parsing = false; }

private:
    bool& m_parsing;
};

HRESULT CreateSaxReader(REFIID riid, void** ppv)
{
    if (!ppv)
    {
        return E_POINTER;
    }
    *ppv = nullptr;
    ComPtr<SaxReader> reader = detail::MakeLayerObject<SaxReader>();
    if (!reader)
    {
        return E_OUTOFMEMORY;
    }
    // The caller gets its own reference; the local one goes on return, so a refused riid destroys
    // the new reader.
    return reader->QueryInterface(riid, ppv);
}

[[maybe_unused]] const bool kSaxReaderRegistered = detail::RegisterLayerClass(CLSID_SAXXMLReader60, &CreateSaxReader);

}  // namespace

HRESULT SaxReader::getContentHandler(ISAXContentHandler** ppHandler)
{
    return detail::HandOut(m_handler, ppHandler);
}

HRESULT SaxReader::putContentHandler(ISAXContentHandler* pHandler)
{
    // The ComPtr takes a reference and releases the previous handler; null clears it.
    m_handler = pHandler;
    return S_OK;
}

HRESULT SaxReader::parse(VARIANT varInput)
{
    if (m_parsing)
    {
        return E_UNEXPECTED;
    }
    // The handler set when the parse starts serves all of it, even if an event replaces it.
    const ComPtr<ISAXContentHandler> handler = m_handler;
    if (varInput.vt == VT_UNKNOWN)
    {
        if (!varInput.punkVal)
        {
            return E_POINTER;
        }
        ComPtr<ISequentialStream> stream = SequentialStreamOf(varInput.punkVal);
        if (!stream)
        {
            return E_INVALIDARG;
        }
        // Declared before the source, so the flag drops only after the source has released the
        // stream.
        ParsingScope scope(m_parsing);
        StreamSaxSource source(std::move(stream));
        return RunSaxParse(source, false, handler.Get());
    }
    if (varInput.vt == VT_BSTR)
    {
        std::wstring_view markup;
        if (varInput.bstrVal)
        {
            // The stored length keeps embedded nulls; a null BSTR is parsed as empty markup.
            markup = std::wstring_view(varInput.bstrVal, SysStringLen(varInput.bstrVal));
        }
        ParsingScope scope(m_parsing);
        TextSaxSource source(detail::ToUtf8(markup));
        return RunSaxParse(source, true, handler.Get());
    }
    return E_INVALIDARG;
}

}  // namespace tesklayer::xml

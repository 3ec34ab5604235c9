#include "xml/DomParseError.h"

#include <new>

#include "com/LayerObject.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

HRESULT HandOutNumber(long number, long* out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = number;
    return S_OK;
}

class ParseError final : public detail::LayerObject<ParseError, IXMLDOMParseError>
{
public:
    explicit ParseError(ParseFailure failure) : m_failure(std::move(failure)) {}

    HRESULT STDMETHODCALLTYPE get_errorCode(long* code) override { return HandOutNumber(m_failure.code, code); }
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override { return HandOutText(m_failure.url, url); }
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override { return HandOutText(m_failure.reason, reason); }
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* text) override { return HandOutText(m_failure.sourceText, text); }
    HRESULT STDMETHODCALLTYPE get_line(long* line) override { return HandOutNumber(m_failure.line, line); }
    HRESULT STDMETHODCALLTYPE get_linepos(long* position) override
    {
        return HandOutNumber(m_failure.linePosition, position);
    }
    HRESULT STDMETHODCALLTYPE get_filepos(long* position) override
    {
        return HandOutNumber(m_failure.filePosition, position);
    }

private:
    ParseFailure m_failure;
};

}  // namespace

HRESULT MakeParseError(const ParseFailure& failure, IXMLDOMParseError** error)
{
    if (!error)
    {
        return E_POINTER;
    }
    *error = new (std::nothrow) ParseError(failure);
    return *error ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tesklayer::xml

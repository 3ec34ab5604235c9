/*
 * Turns parse events into an empty page: startDocument writes the declaration, startElement passes
 * the FixedPage tag to the stacker, and endDocument has the stacker close it. Other elements are
 * ignored, and text falls to the base class, which writes nothing. The flag set in startElement
 * tells endDocument whether there was a page at all.
 */
#include "xps/pagerewrite/BlankPageBuildSaxHandler.h"

#include <stdexcept>
#include <string_view>

#include "xps/pagerewrite/MarkupText.h"

namespace base::xps
{

BlankPageBuildSaxHandler::BlankPageBuildSaxHandler(std::ostream* pOutStream)
    : FixedPageSaxHandlerBase(pOutStream), m_stacker(pOutStream)
{
}

BlankPageBuildSaxHandler::~BlankPageBuildSaxHandler()
{
    // A page whose parse did not reach its end gets no end tag; its stream may be gone already.
    m_stacker.Discard();
}

HRESULT STDMETHODCALLTYPE BlankPageBuildSaxHandler::startDocument()
{
    *m_pOutStream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    return S_OK;
}

HRESULT STDMETHODCALLTYPE BlankPageBuildSaxHandler::endDocument()
{
    if (!m_sawFixedPage)
    {
        throw std::runtime_error("the markup to blank holds no FixedPage element.");
    }
    while (m_stacker.Pop())
    {
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE BlankPageBuildSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName,
                                                                 int cchLocalName, const wchar_t* pwchQName,
                                                                 int cchQName, ISAXAttributes* pAttributes)
{
    const std::wstring_view localName(pwchLocalName, static_cast<std::size_t>(cchLocalName));
    if (localName == L"FixedPage")
    {
        m_sawFixedPage = true;
        // The qualified name keeps any prefix, which the copied namespace declarations still
        // explain; the test above uses the local name, so a prefix does not matter there.
        std::wstring tag(pwchQName, static_cast<std::size_t>(cchQName));
        tag += FormatAttributes(pAttributes);
        m_stacker.Push(ToUtf8(tag));
    }
    return S_OK;
}

}  // namespace base::xps

// The handler of a blank page, which keeps the page's element and drops everything inside it.
#pragma once

#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"

namespace base::xps
{

// Writes only the FixedPage element, with its attributes in document order.
class BlankPageBuildSaxHandler final : public FixedPageSaxHandlerBase
{
public:
    explicit BlankPageBuildSaxHandler(std::ostream* pOutStream);
    ~BlankPageBuildSaxHandler() override;

    HRESULT STDMETHODCALLTYPE startDocument() override;
    // Writes the FixedPage's end tag; a document without one is a std::runtime_error.
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;

private:
    xml::XmlTagStacker m_stacker;
    bool m_sawFixedPage = false;
};

}  // namespace base::xps

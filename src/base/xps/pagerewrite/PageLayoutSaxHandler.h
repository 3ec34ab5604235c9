// Re-emits a whole FixedPage under a rotation and a uniform scale: the page keeps its element with a new size
// (and bleed and content boxes that follow it), and all its content is wrapped in one Canvas whose
// RenderTransform carries the transform; FixedPage.Resources becomes Canvas.Resources, so that the resources
// belong to the Canvas. With the fit flag the page is shrunk into the margins of an output paper instead.
#pragma once

#include <string>
#include <string_view>

#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"
#include "xps/pagerewrite/SafeGdiplus.h"

namespace base::xps
{

// The area a page is fitted into: left, top, right, bottom in markup units.
struct Margins
{
    float left;
    float top;
    float right;
    float bottom;
};

class PageLayoutSaxHandler : public FixedPageSaxHandlerBase
{
public:
    // angle in degrees; a scale that is zero or not finite is a logged std::invalid_argument.
    PageLayoutSaxHandler(std::ostream* pOutStream, float angle, float scale, bool fit, const Margins& margins);

    // The XML declaration.
    HRESULT STDMETHODCALLTYPE startDocument() override;
    // A document without a FixedPage element is a std::runtime_error.
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;
    // E_FAIL when no element is open.
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                         const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                         int cchQName) override;

private:
    // The FixedPage's tag text and that of its Canvas.
    void StartFixedPage(std::wstring_view qualifiedName, ISAXAttributes* pAttributes, xml::XmlTagStacker& stacker);

    bool m_fit;
    float m_scale;
    float m_angle;
    Margins m_margins;
    bool m_sawFixedPage = false;
    // The FixedPage's prefix with its colon, or empty.
    std::wstring m_prefix;
    utility::SafeGdiplus m_gdiplus;
};

}  // namespace base::xps

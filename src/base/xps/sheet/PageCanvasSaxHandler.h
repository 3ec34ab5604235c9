// The content handler that re-emits one source page inside a sheet. The page's FixedPage element becomes what the
// derived handler makes of it (a Canvas that turns, scales and moves the page into its place, perhaps inside a
// clip and followed by marks); FixedPage.Resources becomes Canvas.Resources, so the resources belong to that
// Canvas; every other element is written with its attributes in document order. On the way:
//   - every resource reference is made absolute against the source page's part name, since the markup now lives
//     in a part of another name (ResourceReferences.h);
//   - the page's Width and Height do not reach the sheet, and neither do its BleedBox and ContentBox, which a
//     Canvas may not carry.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"
#include "xps/pagerewrite/Matrix.h"
#include "xps/pagerewrite/SafeGdiplus.h"

namespace base::xps::sheet
{

class PageCanvasSaxHandler : public FixedPageSaxHandlerBase
{
public:
    // The stream is borrowed; pagePartName is the part name of the page being parsed.
    PageCanvasSaxHandler(std::ostream* pOutStream, std::wstring pagePartName);
    ~PageCanvasSaxHandler() override;

    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;
    // E_FAIL when no element is open, which ends the parse.
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                         const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                         int cchQName) override;

    // The attributes in document order as attribute text, every resource reference made absolute and every value
    // escaped; empty when any of them cannot be read.
    std::wstring FormatPageAttributes(ISAXAttributes* pAttributes) const;

protected:
    // The source page's FixedPage element opens. width and height are its size in markup units (0 when missing or
    // not a number); attributeText holds its other attributes, in key order, references absolute. The handler
    // pushes onto the stacker what the sheet holds in the page's place; what the stacker keeps pending is written
    // when the page's element ends, after the page's content.
    virtual void OpenPage(xml::XmlTagStacker& stacker, float width, float height,
                          const std::wstring& attributeText) = 0;

    // "Canvas RenderTransform=\"...\"" followed by the attribute text: the page placed by the matrix.
    static std::wstring FormatPageCanvas(const utility::Matrix& matrix, const std::wstring& attributeText);
    // Tag text is built wide and written as UTF-8.
    static void Push(xml::XmlTagStacker& stacker, const std::wstring& tag);
    static void PushStartOnly(xml::XmlTagStacker& stacker, const std::wstring& tag);

    const std::wstring& GetPagePartName() const { return m_pagePartName; }

private:
    // Matrices need GDI+ for as long as the handler lives.
    utility::SafeGdiplus m_gdiplus;
    std::wstring m_pagePartName;
};

}  // namespace base::xps::sheet

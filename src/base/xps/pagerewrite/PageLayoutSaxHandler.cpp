#include "xps/pagerewrite/PageLayoutSaxHandler.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "exception/Check.h"
#include "xps/pagerewrite/MarkupText.h"

namespace base::xps
{
namespace
{

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::wstring_view kFixedPage = L"FixedPage";
constexpr std::wstring_view kFixedPageResources = L"FixedPage.Resources";
constexpr wchar_t kCanvasResources[] = L"Canvas.Resources";

std::wstring_view View(const wchar_t* pText, int length)
{
    return pText ? std::wstring_view(pText, static_cast<std::size_t>(length)) : std::wstring_view();
}

}  // namespace

PageLayoutSaxHandler::PageLayoutSaxHandler(std::ostream* pOutStream, float angle, float scale, bool fit,
                                           const Margins& margins)
    : FixedPageSaxHandlerBase(pOutStream), m_fit(fit), m_scale(scale), m_angle(angle), m_margins(margins)
{
    if (!std::isfinite(scale) || scale == 0)
    {
        exception::Fail<std::invalid_argument>("the page cannot be scaled by zero or by a number that is not finite.");
    }
}

HRESULT STDMETHODCALLTYPE PageLayoutSaxHandler::startDocument()
{
    *m_pOutStream << kXmlDeclaration;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PageLayoutSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName,
                                                             int cchLocalName, const wchar_t* pwchQName, int cchQName,
                                                             ISAXAttributes* pAttributes)
{
    std::unique_ptr<xml::XmlTagStacker> pStacker = MakeStacker();
    const std::wstring_view localName = View(pwchLocalName, cchLocalName);
    if (localName == kFixedPage)
    {
        StartFixedPage(View(pwchQName, cchQName), pAttributes, *pStacker);
    }
    else
    {
        std::wstring tag =
            localName == kFixedPageResources ? m_prefix + kCanvasResources : std::wstring(View(pwchQName, cchQName));
        tag += FormatAttributes(pAttributes);
        pStacker->Push(ToUtf8(tag));
    }
    OpenElement(std::move(pStacker));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PageLayoutSaxHandler::endDocument()
{
    if (!m_sawFixedPage)
    {
        // What was written is no page; the part must keep its markup.
        throw std::runtime_error("the markup to rewrite holds no FixedPage element.");
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PageLayoutSaxHandler::endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                                                           int)
{
    return CloseElement() ? S_OK : E_FAIL;
}

void PageLayoutSaxHandler::StartFixedPage(std::wstring_view qualifiedName, ISAXAttributes* pAttributes,
                                          xml::XmlTagStacker& stacker)
{
    m_sawFixedPage = true;
    // A page that names its elements with a prefix gets its Canvas under the same prefix.
    const std::size_t colon = qualifiedName.find(L':');
    m_prefix = colon == std::wstring_view::npos ? std::wstring() : std::wstring(qualifiedName.substr(0, colon + 1));
    AttributeMap attributes;
    CollectAttributes(pAttributes, attributes);
    if (!attributes.contains(L"Width") || !attributes.contains(L"Height"))
    {
        throw std::logic_error("FixedPage Hegiht/Width attribute is required by XPS.");
    }
    utility::Matrix matrix;
    if (!m_fit)
    {
        const PageRect page{0, 0, ParseMarkupNumber(attributes[L"Width"]), ParseMarkupNumber(attributes[L"Height"])};
        SetRotateScaleTransform(page, m_angle, m_scale, matrix);
        TransformPageSize(matrix, attributes);
    }
    else
    {
        // The margins are the output paper's imageable area; the page is scaled into it, keeping its left and
        // top margins where they are on the paper.
        const float left = m_margins.left;
        const float top = m_margins.top;
        const float right = m_margins.right;
        const float bottom = m_margins.bottom;
        const PageRect area{0, 0, (right - left) / m_scale + 2 * left, (bottom - top) / m_scale + 2 * top};
        SetRotateScaleTransform(area, m_angle, m_scale, matrix);
        AddTranslation(-static_cast<float>(static_cast<double>(left) * (m_scale - 1.0)),
                       -static_cast<float>(static_cast<double>(top) * (m_scale - 1.0)), matrix);
        if (right - left > bottom - top)
        {
            SetPageSize(bottom + top, right + left, attributes);
        }
        else
        {
            SetPageSize(right + left, bottom + top, attributes);
        }
    }
    const PageRect page{0, 0, ParseMarkupNumber(attributes[L"Width"]), ParseMarkupNumber(attributes[L"Height"])};
    TransformBleedBox(page, matrix, attributes);
    TransformContentBox(page, matrix, attributes);
    stacker.Push(ToUtf8(std::wstring(qualifiedName) + FormatAttributeMap(attributes)));
    stacker.Push(ToUtf8(m_prefix + L"Canvas " + FormatRenderTransform(matrix)));
}

}  // namespace base::xps

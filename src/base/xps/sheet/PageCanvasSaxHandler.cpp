#include "xps/sheet/PageCanvasSaxHandler.h"

#include <string_view>
#include <utility>

#include "xps/pagerewrite/MarkupText.h"
#include "xps/pagerewrite/PageTransform.h"
#include "xps/sheet/ResourceReferences.h"

namespace base::xps::sheet
{
namespace
{

constexpr std::wstring_view kFixedPage = L"FixedPage";
constexpr std::wstring_view kFixedPageResources = L"FixedPage.Resources";
constexpr wchar_t kCanvasResources[] = L"Canvas.Resources";
// Attributes of the FixedPage that a Canvas may not carry or that the sheet states itself.
constexpr const wchar_t* kPageOnlyAttributes[] = {L"Width", L"Height", L"BleedBox", L"ContentBox"};

std::wstring_view LocalNameOf(std::wstring_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(L':');
    return colon == std::wstring_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

float NumberOrZero(const AttributeMap& attributes, const wchar_t* name)
{
    const auto entry = attributes.find(name);
    return entry == attributes.end() ? 0.0f : ParseMarkupNumber(entry->second);
}

}  // namespace

PageCanvasSaxHandler::PageCanvasSaxHandler(std::ostream* pOutStream, std::wstring pagePartName)
    : FixedPageSaxHandlerBase(pOutStream), m_pagePartName(std::move(pagePartName))
{
}

PageCanvasSaxHandler::~PageCanvasSaxHandler() = default;

HRESULT STDMETHODCALLTYPE PageCanvasSaxHandler::startElement(const wchar_t* /*pwchNamespaceUri*/,
                                                             int /*cchNamespaceUri*/, const wchar_t* pwchLocalName,
                                                             int cchLocalName, const wchar_t* pwchQName, int cchQName,
                                                             ISAXAttributes* pAttributes)
{
    std::unique_ptr<xml::XmlTagStacker> pStacker = MakeStacker();
    const std::wstring_view localName(pwchLocalName, static_cast<std::size_t>(cchLocalName));
    if (localName == kFixedPage)
    {
        AttributeMap attributes;
        CollectAttributes(pAttributes, attributes);
        const float width = NumberOrZero(attributes, L"Width");
        const float height = NumberOrZero(attributes, L"Height");
        for (const wchar_t* name : kPageOnlyAttributes)
        {
            attributes.erase(name);
        }
        for (auto& [name, value] : attributes)
        {
            value = MakeReferencesAbsolute(LocalNameOf(name), value, m_pagePartName);
        }
        OpenPage(*pStacker, width, height, FormatAttributeMap(attributes));
    }
    else
    {
        std::wstring tag = localName == kFixedPageResources
                               ? std::wstring(kCanvasResources)
                               : std::wstring(pwchQName, static_cast<std::size_t>(cchQName));
        tag += FormatPageAttributes(pAttributes);
        Push(*pStacker, tag);
    }
    OpenElement(std::move(pStacker));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PageCanvasSaxHandler::endElement(const wchar_t* /*pwchNamespaceUri*/, int /*cchNamespaceUri*/,
                                                           const wchar_t* /*pwchLocalName*/, int /*cchLocalName*/,
                                                           const wchar_t* /*pwchQName*/, int /*cchQName*/)
{
    return CloseElement() ? S_OK : E_FAIL;
}

std::wstring PageCanvasSaxHandler::FormatPageAttributes(ISAXAttributes* pAttributes) const
{
    int count = 0;
    if (!pAttributes || FAILED(pAttributes->getLength(&count)))
    {
        return {};
    }
    std::wstring text;
    for (int index = 0; index < count; ++index)
    {
        SaxAttribute attribute;
        if (!ReadAttribute(pAttributes, index, attribute))
        {
            return {};
        }
        AppendAttribute(text, attribute.qualifiedName,
                        MakeReferencesAbsolute(attribute.localName, attribute.value, m_pagePartName));
    }
    return text;
}

std::wstring PageCanvasSaxHandler::FormatPageCanvas(const utility::Matrix& matrix, const std::wstring& attributeText)
{
    return L"Canvas " + FormatRenderTransform(matrix) + attributeText;
}

void PageCanvasSaxHandler::Push(xml::XmlTagStacker& stacker, const std::wstring& tag)
{
    stacker.Push(ToUtf8(tag));
}

void PageCanvasSaxHandler::PushStartOnly(xml::XmlTagStacker& stacker, const std::wstring& tag)
{
    stacker.PushStartOnly(ToUtf8(tag));
}

}  // namespace base::xps::sheet

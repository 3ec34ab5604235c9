#include "FixedPageParams.h"

#include "OMConvertor.h"
#include "exception/Check.h"

namespace base::xps
{
namespace
{

using exception::ThrowIfFailed;
using Microsoft::WRL::ComPtr;

PageBox BoxOf(const XPS_RECT& rect)
{
    return PageBox{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

FixedPageParams::FixedPageParams(IFixedPage* page)
{
    ComPtr<IXpsOMObjectFactory> objectFactory;
    ThrowIfFailed(CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IXpsOMObjectFactory), reinterpret_cast<void**>(&objectFactory)));
    ComPtr<IOpcFactory> opcFactory;
    ThrowIfFailed(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOpcFactory),
                                   reinterpret_cast<void**>(&opcFactory)));
    m_page = OMConvertor::ConvertFixedPage(page, objectFactory.Get(), opcFactory.Get());
    ReadBoxes(m_page.Get());
}

void FixedPageParams::ReadBoxes(IXpsOMPage* page)
{
    XPS_SIZE size{};
    ThrowIfFailed(page->GetPageDimensions(&size));
    XPS_RECT bleed{};
    ThrowIfFailed(page->GetBleedBox(&bleed));
    XPS_RECT content{};
    ThrowIfFailed(page->GetContentBox(&content));
    m_pageSize = PageSize{size.width, size.height};
    m_bleedBox = BoxOf(bleed);
    m_contentBox = BoxOf(content);
}

}  // namespace base::xps

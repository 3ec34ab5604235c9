#include "xps/printschema/ImageableAreaHandler.h"

#include <cstdint>
#include <initializer_list>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/PrintCapabilitiesHandler.h"
#include "xps/printschema/PrintTicketManager.h"
#include "xps/printschema/PrintTicketQueryBuilder.h"

using Microsoft::WRL::ComPtr;

namespace base::xps::printschema
{
namespace
{

constexpr int kPageLevel = 0;

// The integer of the property below the base query, or false when it is missing or no integer.
bool ReadInteger(PrintCapabilitiesHandler& handler, const PrintTicketQueryBuilder& base,
                 std::initializer_list<const wchar_t*> path, std::int32_t& value)
{
    PrintTicketQueryBuilder query(base);
    for (const wchar_t* name : path)
    {
        if (FAILED(query.AddProperty(handler.GetKeywordsPrefix(), ATL::CComBSTR(name))))
        {
            return false;
        }
    }
    return SUCCEEDED(handler.GetIntegerValue(ATL::CComBSTR(query.GetQuery()), &value));
}

// The 32-bit sum, wrapping as the capabilities' arithmetic does.
std::int32_t Sum32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void ImageableAreaHandler::GetImageableArea(const MediaSize& media, ImageableAreaInfo& info) const
{
    exception::RequireArgument(m_pPrintTicketManager, "m_pPrintTicketManager is null.");
    IXMLDOMDocument2* pPageTicket = nullptr;  // borrowed from the manager
    exception::ThrowIfFailed(m_pPrintTicketManager->GetTicket(kPageLevel, &pPageTicket));
    if (!pPageTicket)
    {
        exception::ThrowIfFailed(E_POINTER);
    }
    ComPtr<IXMLDOMDocument2> pCopy;
    exception::ThrowIfFailed(m_pPrintTicketManager->CopyTicket(pPageTicket, pCopy.ReleaseAndGetAddressOf()));

    // The capabilities are asked about the keyword the ticket named: several rows share one size, and a search by
    // size would give the lowest of them. Only a size of no row is written by its numbers.
    MediaSizeData mediaSize(MediaSizeSchema::PageMediaSize, media.id, 0, 0);
    mediaSize.SetOptionId(media.id);
    if (!IsFixedMediaSizeId(media.id))
    {
        mediaSize.SetMediaSize(media.width, media.height);
    }
    mediaSize.WriteToScope(pCopy.Get(), mediaSize.GetScope());

    ComPtr<IXMLDOMDocument2> pCapabilities;
    exception::ThrowIfFailed(
        m_pPrintTicketManager->GetPrintCapabilities(pCopy.Get(), pCapabilities.ReleaseAndGetAddressOf()));
    ReadImageableSize(pCapabilities.Get(), info);
}

void ImageableAreaHandler::ReadImageableSize(IXMLDOMDocument2* pCapabilities, ImageableAreaInfo& info)
{
    PrintCapabilitiesHandler handler(pCapabilities);
    PrintTicketQueryBuilder base(handler);
    if (FAILED(base.AddProperty(handler.GetKeywordsPrefix(), ATL::CComBSTR(L"PageImageableSize"))))
    {
        return;
    }
    ComPtr<IXMLDOMNode> pImageableSize;
    if (handler.SelectSingleNode(ATL::CComBSTR(base.GetQuery()), pImageableSize.ReleaseAndGetAddressOf()) != S_OK)
    {
        return;
    }

    ImageableAreaInfo read;
    std::int32_t extentWidth = 0;
    std::int32_t extentHeight = 0;
    if (!ReadInteger(handler, base, {L"ImageableSizeWidth"}, read.imageableWidth) ||
        !ReadInteger(handler, base, {L"ImageableSizeHeight"}, read.imageableHeight) ||
        !ReadInteger(handler, base, {L"ImageableArea", L"OriginWidth"}, read.left) ||
        !ReadInteger(handler, base, {L"ImageableArea", L"OriginHeight"}, read.top) ||
        !ReadInteger(handler, base, {L"ImageableArea", L"ExtentWidth"}, extentWidth) ||
        !ReadInteger(handler, base, {L"ImageableArea", L"ExtentHeight"}, extentHeight))
    {
        return;
    }
    read.right = Sum32(read.left, extentWidth);
    read.bottom = Sum32(read.top, extentHeight);
    info = read;
}

}  // namespace base::xps::printschema

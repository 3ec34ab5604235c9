// The imageable area of a media size under the current page ticket: the media is written into a copy of the
// page's effective ticket, the Print Ticket API is asked for the capabilities of that copy, and their
// "PageImageableSize" is read. The page ticket itself is never changed.
#pragma once

#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"

struct IXMLDOMDocument2;

namespace base::xps::printschema
{

class PrintTicketManager;

class ImageableAreaHandler
{
public:
    // The filter's manager, not owned; the handler lives on the stack for one call.
    explicit ImageableAreaHandler(PrintTicketManager* pPrintTicketManager) : m_pPrintTicketManager(pPrintTicketManager)
    {
    }

    // Fills all six fields, or, when the capabilities do not state the whole area, none. Failures of the
    // manager are HresultError (E_POINTER without a page ticket); a media that cannot be written (a custom size
    // near a fixed one but not equal to it) fails as its write does.
    void GetImageableArea(const MediaSize& media, ImageableAreaInfo& info) const;

private:
    static void ReadImageableSize(IXMLDOMDocument2* pCapabilities, ImageableAreaInfo& info);

    PrintTicketManager* m_pPrintTicketManager;
};

}  // namespace base::xps::printschema

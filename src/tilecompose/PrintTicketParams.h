#pragma once

#include <msxml6.h>

#include "NupData.h"
#include "NupDirectionData.h"
#include "PrintNupBorderData.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/PrintSchemaParamManager.h"
#include "xps/printschema/PrintTicketManager.h"

namespace tilecompose
{

// The print-schema features of the N-up filter, loaded anew from each merged ticket of the job, a document or a
// page. A feature that a ticket lacks keeps what the last ticket that had it said. Before the first load: A4,
// one page per sheet, order RightBottom, portrait, no border, and an empty imageable area.
class PrintTicketParams
{
public:
    PrintTicketParams();
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;

    // Reads every feature from the ticket, in declaration order, then LoadImageableArea with the manager.
    void Load(IXMLDOMDocument2* pPrintTicket, base::xps::printschema::PrintTicketManager& manager);
    // The imageable area of the current media from the print capabilities; kept as it was when they do not
    // state it. Media whose capabilities give a lopsided area (tabloid, folio and the two kai sizes) get right and
    // bottom margins equal to the left and top ones, on the media turned as the orientation asks.
    void LoadImageableArea(base::xps::printschema::PrintTicketManager& manager);

    const base::xps::printschema::MediaSizeData& GetMediaSize() const { return m_mediaSize; }
    const base::xps::printschema::NupData& GetNupData() const { return m_nup; }
    const base::xps::printschema::NupDirectionData& GetNupDirectionData() const { return m_nupDirection; }
    const base::xps::printschema::PrintNupBorderData& GetPrintNupBorderData() const { return m_border; }
    // Micrometres.
    const base::xps::printschema::ImageableAreaInfo& GetImageableArea() const { return m_imageableArea; }

private:
    base::xps::printschema::PrintSchemaParamManager m_paramManager;

    // Registered with the manager in this order, which is the order in which a ticket is read.
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::ImageableAreaInfo m_imageableArea;
    base::xps::printschema::NupData m_nup;
    base::xps::printschema::NupDirectionData m_nupDirection;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::PrintNupBorderData m_border;
};

}  // namespace tilecompose

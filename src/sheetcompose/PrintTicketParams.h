#pragma once

#include <array>

#include <msxml6.h>

#include "LayoutFeatures.h"
#include "xps/printschema/DuplexData.h"
#include "xps/printschema/FeedOrientationData.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/PrintSchemaParamManager.h"
#include "xps/printschema/PrintTicketManager.h"

namespace sheetcompose
{

// Every feature the booklet and poster filter reads, loaded anew from each merged ticket level, with the
// imageable area of the ticket's media. A feature that a ticket lacks keeps what the last ticket that had it
// said. Before the first load: one-sided, automatic tray, A4 portrait, no poster (2 x 2 when asked), no booklet,
// bound at the left or top, crop lines on, the TESK stream.
class PrintTicketParams
{
public:
    PrintTicketParams();
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;
    virtual ~PrintTicketParams() = default;

    // Reads every feature of the ticket, then the imageable area of its media.
    virtual void Load(IXMLDOMDocument2* pPrintTicket, base::xps::printschema::PrintTicketManager& manager);

    const base::xps::printschema::DuplexData& GetDuplex() const { return m_duplex; }
    const base::xps::printschema::InputBinData& GetInputBin() const { return m_inputBin; }
    const base::xps::printschema::MediaSizeData& GetMediaSize() const { return m_mediaSize; }
    const base::xps::printschema::OrientationData& GetOrientation() const { return m_orientation; }
    const base::xps::printschema::PosterData& GetPoster() const { return m_poster; }
    const base::xps::printschema::PosterSizeData& GetPosterSize() const { return m_posterSize; }
    const base::xps::printschema::BookletData& GetBooklet() const { return m_booklet; }
    const base::xps::printschema::BookletBindDirectionData& GetBookletBindDirection() const
    {
        return m_bookletBindDirection;
    }
    const base::xps::printschema::PrintCropLinesData& GetPrintCropLines() const { return m_printCropLines; }
    const base::xps::printschema::OutputPDLTypeData& GetOutputPDLType() const { return m_outputPDLType; }
    // The imageable area of the last loaded media (micrometres).
    const base::xps::printschema::ImageableAreaInfo& GetImageableArea() const { return m_imageableArea; }
    const base::xps::printschema::FeedOrientationData& GetFeedOrientation() const { return m_feedOrientation; }

    // Asks the print capabilities for the imageable area of the current media (xps/sheet/ImageableArea.h).
    virtual void LoadImageableArea(base::xps::printschema::PrintTicketManager& manager);

    // The media whose far margins the capabilities state wrongly: theirs mirror the near ones.
    static constexpr std::array<int, 2> kMirroredMarginMedia = {
        base::xps::printschema::MediaSizeSchema::ISOC5Envelope,
        base::xps::printschema::MediaSizeSchema::OtherMetricFolio};

private:
    base::xps::printschema::PrintSchemaParamManager m_paramManager;
    base::xps::printschema::DuplexData m_duplex;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::PosterData m_poster;
    base::xps::printschema::PosterSizeData m_posterSize;
    base::xps::printschema::BookletData m_booklet;
    base::xps::printschema::BookletBindDirectionData m_bookletBindDirection;
    base::xps::printschema::ImageableAreaInfo m_imageableArea;
    base::xps::printschema::PrintCropLinesData m_printCropLines;
    base::xps::printschema::OutputPDLTypeData m_outputPDLType;
    base::xps::printschema::FeedOrientationData m_feedOrientation;
};

}  // namespace sheetcompose

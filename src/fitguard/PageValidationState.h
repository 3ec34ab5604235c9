// The feature accessors the page validation reads from every ticket, with the values in force before any
// ticket has set them. The filter keeps one set for the job; each validator works on a copy.
#pragma once

#include "OutputPaperData.h"
#include "PrintableMediaSizeData.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/ScalingData.h"

namespace fitguard
{

struct PageValidationState
{
    base::xps::printschema::ScalingData scaling{
        0, base::xps::printschema::ScalingSchema::FitApplicationMediaSizeToPageMediaSize, 0, 0, 0, 0};
    base::xps::printschema::InputBinData inputBin{0, base::xps::printschema::InputBinSchema::AutoSelect,
                                                  base::xps::printschema::InputBinSchema::ShortEdgeFirst};
    base::xps::printschema::MediaSizeData mediaSize{0, base::xps::printschema::MediaSizeSchema::ISOA4, 210000, 297000};
    base::xps::printschema::OrientationData orientation{0, base::xps::printschema::OrientationSchema::Portrait};
    base::xps::printschema::PrintableMediaSizeData printableRange{0, 0};
    base::xps::printschema::OutputPaperData outputPaper{0, base::xps::printschema::kSameAsPaperSize, 0, 0};

    // Every accessor from the ticket, in the order above; a feature the ticket lacks keeps its value.
    void Read(IXMLDOMDocument2* pTicket)
    {
        scaling.Read(pTicket);
        inputBin.Read(pTicket);
        mediaSize.Read(pTicket);
        orientation.Read(pTicket);
        printableRange.Read(pTicket);
        outputPaper.Read(pTicket);
    }
};

}  // namespace fitguard

#pragma once

#include <cstdint>
#include <string>

#include <msxml6.h>

#include "xps/printschema/BitsPerPixelData.h"
#include "xps/printschema/CollateData.h"
#include "xps/printschema/CompressData.h"
#include "xps/printschema/CopiesData.h"
#include "xps/printschema/DacsTypeData.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/DuplexData.h"
#include "xps/printschema/FeedOrientationData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/MediaTypeData.h"
#include "xps/printschema/OptionalPjlJobAttributesData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/OutputColorData.h"
#include "xps/printschema/PaperSizeMismatchSettingData.h"
#include "xps/printschema/PrintSchemaParamManager.h"
#include "xps/printschema/PrintTicketManager.h"
#include "xps/printschema/ResolutionData.h"
#include "xps/printschema/ScalingData.h"
#include "xps/printschema/TeskTypeData.h"
#include "xps/printschema/TeskVersionData.h"

namespace teskrender
{

// Every print-schema feature the raster filter uses, loaded anew from each merged ticket of the job, a document
// or a page. A feature that a ticket lacks keeps what the last ticket that had it said, so the parameters are the
// sum of every ticket loaded so far. Before the first load each feature holds the driver's defaults: colour, A4,
// 600 dpi, one-sided, portrait, automatic tray, collated, one copy.
class PrintTicketParams
{
public:
    PrintTicketParams();
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;
    virtual ~PrintTicketParams() = default;

    // ReadFeatures, then ReadImageableArea with the manager.
    virtual void Load(IXMLDOMDocument2* pPrintTicket, base::xps::printschema::PrintTicketManager& manager);
    // Reads every feature from the ticket, in declaration order; a feature that throws stops the walk.
    virtual void ReadFeatures(IXMLDOMDocument2* pPrintTicket);
    // The imageable area of the current media under the manager's page ticket; kept as it was when the
    // capabilities do not state one.
    virtual void ReadImageableArea(base::xps::printschema::PrintTicketManager& manager);

    const base::xps::printschema::OutputColorData& GetOutputColor() const { return m_outputColor; }
    const base::xps::printschema::MediaSizeData& GetMediaSize() const { return m_mediaSize; }
    const base::xps::printschema::ScalingData& GetScaling() const { return m_scaling; }
    const base::xps::printschema::ResolutionData& GetResolution() const { return m_resolution; }
    const base::xps::printschema::DuplexData& GetDuplex() const { return m_duplex; }
    const base::xps::printschema::OrientationData& GetOrientation() const { return m_orientation; }
    const base::xps::printschema::InputBinData& GetInputBin() const { return m_inputBin; }
    const base::xps::printschema::TeskTypeData& GetTeskType() const { return m_teskType; }
    const base::xps::printschema::TeskVersionData& GetTeskVersion() const { return m_teskVersion; }
    const base::xps::printschema::IcmModeData& GetIcmMode() const { return m_icmMode; }
    const base::xps::printschema::DlutContentTypeData& GetDlutContentType() const { return m_dlutContentType; }
    const base::xps::printschema::OptionalPjlJobAttributesData& GetOptionalPjlJobAttributes() const
    {
        return m_optionalPjlJobAttributes;
    }
    const base::xps::printschema::CompressData& GetCompress() const { return m_compress; }
    const base::xps::printschema::DacsTypeData& GetDacsType() const { return m_dacsType; }
    const base::xps::printschema::BitsPerPixelData& GetBitsPerPixel() const { return m_bitsPerPixel; }
    const base::xps::printschema::PaperSizeMismatchSettingData& GetPaperSizeMismatchSetting() const
    {
        return m_paperSizeMismatchSetting;
    }
    const base::xps::printschema::FeedOrientationData& GetFeedOrientation() const { return m_feedOrientation; }

    // Writable views, for the tests of the stages and for tickets built in the program.
    base::xps::printschema::OutputColorData& GetOutputColor() { return m_outputColor; }
    base::xps::printschema::MediaSizeData& GetMediaSize() { return m_mediaSize; }
    base::xps::printschema::ResolutionData& GetResolution() { return m_resolution; }
    base::xps::printschema::DuplexData& GetDuplex() { return m_duplex; }
    base::xps::printschema::OrientationData& GetOrientation() { return m_orientation; }
    base::xps::printschema::InputBinData& GetInputBin() { return m_inputBin; }
    base::xps::printschema::TeskTypeData& GetTeskType() { return m_teskType; }
    base::xps::printschema::TeskVersionData& GetTeskVersion() { return m_teskVersion; }
    base::xps::printschema::CompressData& GetCompress() { return m_compress; }
    base::xps::printschema::PaperSizeMismatchSettingData& GetPaperSizeMismatchSetting()
    {
        return m_paperSizeMismatchSetting;
    }

    // Whether the job's copies are collated: the Collate option is Collated, or the filter replays collated
    // copies itself (SetReplaysCopies). In the second case a later uncollated ticket does not make the PJL header
    // ask the printer for copies as well, which would print the count squared.
    virtual bool IsCollated() const;
    // The Collate option of the tickets alone: Collated.
    bool IsTicketCollated() const;
    // Set by the filter while it holds pages back to replay them once per copy.
    void SetReplaysCopies(bool replaysCopies) { m_replaysCopies = replaysCopies; }
    virtual std::uint32_t GetCopies() const;
    // Micrometres: imageable width and height, and the imageable rectangle.
    virtual const base::xps::printschema::ImageableAreaInfo& GetImageableArea() const { return m_imageableArea; }
    // The paper-type word of the PJL job header for the MediaType option; "NORMAL" beyond the table.
    virtual std::wstring GetPaperTypeWord() const;

private:
    base::xps::printschema::PrintSchemaParamManager m_paramManager;

    // Registered with the manager in this order, which is the order in which a ticket is read.
    base::xps::printschema::OutputColorData m_outputColor;
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::ScalingData m_scaling;
    base::xps::printschema::ResolutionData m_resolution;
    base::xps::printschema::DuplexData m_duplex;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::ImageableAreaInfo m_imageableArea;
    base::xps::printschema::CollateData m_collate;
    base::xps::printschema::CopiesData m_copies;
    base::xps::printschema::TeskTypeData m_teskType;
    base::xps::printschema::TeskVersionData m_teskVersion;
    base::xps::printschema::IcmModeData m_icmMode;
    base::xps::printschema::DlutContentTypeData m_dlutContentType;
    base::xps::printschema::OptionalPjlJobAttributesData m_optionalPjlJobAttributes;
    base::xps::printschema::CompressData m_compress;
    base::xps::printschema::DacsTypeData m_dacsType;
    base::xps::printschema::PaperSizeMismatchSettingData m_paperSizeMismatchSetting;
    base::xps::printschema::MediaTypeData m_mediaType;
    base::xps::printschema::BitsPerPixelData m_bitsPerPixel;
    base::xps::printschema::FeedOrientationData m_feedOrientation;
    bool m_replaysCopies = false;
};

}  // namespace teskrender

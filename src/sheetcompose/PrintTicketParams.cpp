#include "PrintTicketParams.h"

#include <initializer_list>

#include "xps/sheet/ImageableArea.h"

namespace sheetcompose
{

namespace ps = base::xps::printschema;

namespace
{

// Every accessor starts under its first keyword.
constexpr int kFirstFeature = 0;
constexpr std::int32_t kA4Width = 210000;   // micrometres
constexpr std::int32_t kA4Height = 297000;  // micrometres

}  // namespace

PrintTicketParams::PrintTicketParams()
    : m_duplex(kFirstFeature, ps::DuplexSchema::OneSided),
      m_inputBin(kFirstFeature, ps::InputBinSchema::AutoSelect, ps::InputBinSchema::ShortEdgeFirst),
      m_mediaSize(kFirstFeature, ps::MediaSizeSchema::ISOA4, kA4Width, kA4Height),
      m_orientation(kFirstFeature, ps::OrientationSchema::Portrait),
      m_poster(kFirstFeature, ps::PosterSchema::OFF),
      m_posterSize(kFirstFeature, ps::PosterSizeSchema::_2X2),
      m_booklet(kFirstFeature, ps::BookletSchema::OFF),
      m_bookletBindDirection(kFirstFeature, ps::BookletBindDirectionSchema::LEFTTOP),
      m_printCropLines(kFirstFeature, ps::PrintCropLinesSchema::ON),
      m_outputPDLType(kFirstFeature, ps::OutputPDLTypeSchema::Tesk)
{
    for (ps::IPrintSchemaOperation* pParam : std::initializer_list<ps::IPrintSchemaOperation*>{
             &m_duplex, &m_inputBin, &m_mediaSize, &m_orientation, &m_poster, &m_posterSize, &m_booklet,
             &m_bookletBindDirection, &m_printCropLines, &m_outputPDLType, &m_feedOrientation})
    {
        m_paramManager.AddParam(pParam);
    }
}

void PrintTicketParams::Load(IXMLDOMDocument2* pPrintTicket, ps::PrintTicketManager& manager)
{
    m_paramManager.ReadAll(pPrintTicket);
    LoadImageableArea(manager);
}

void PrintTicketParams::LoadImageableArea(ps::PrintTicketManager& manager)
{
    base::xps::sheet::LoadImageableArea(manager, m_mediaSize.GetMediaSize(), m_orientation, kMirroredMarginMedia,
                                        m_imageableArea);
}

}  // namespace sheetcompose

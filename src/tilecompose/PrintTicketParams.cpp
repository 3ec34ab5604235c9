#include "PrintTicketParams.h"

#include <initializer_list>

#include "xps/sheet/ImageableArea.h"

namespace tilecompose
{

namespace ps = base::xps::printschema;

namespace
{

constexpr int kFirstFeature = 0;
constexpr int kNoOption = -1;
constexpr std::int32_t kA4Width = 210000;   // micrometres
constexpr std::int32_t kA4Height = 297000;  // micrometres
constexpr std::uint16_t kOnePagePerSheet = 1;

}  // namespace

PrintTicketParams::PrintTicketParams()
    : m_mediaSize(kFirstFeature, ps::MediaSizeSchema::ISOA4, kA4Width, kA4Height),
      m_nup(kFirstFeature, kNoOption, kOnePagePerSheet),
      m_nupDirection(kFirstFeature, ps::NupDirectionSchema::RightBottom),
      m_orientation(kFirstFeature, ps::OrientationSchema::Portrait),
      m_border(kFirstFeature, ps::PrintNupBorderSchema::OFF)
{
    for (ps::IPrintSchemaOperation* pParam : std::initializer_list<ps::IPrintSchemaOperation*>{
             &m_mediaSize, &m_nup, &m_nupDirection, &m_orientation, &m_border})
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
    // These media's capabilities state more margin on the right and bottom than on the left and top.
    static constexpr int kMirroredMarginMedia[] = {ps::MediaSizeSchema::NorthAmericaTabloid,
                                                   ps::MediaSizeSchema::OtherMetricFolio, ps::MediaSizeSchema::P8kaiGco,
                                                   ps::MediaSizeSchema::P16kaiGco};
    base::xps::sheet::LoadImageableArea(manager, m_mediaSize.GetMediaSize(), m_orientation, kMirroredMarginMedia,
                                        m_imageableArea);
}

}  // namespace tilecompose

#include "PrintTicketParams.h"

#include <array>

#include "xps/printschema/ImageableAreaHandler.h"

namespace teskrender
{

namespace ps = base::xps::printschema;

namespace
{

// Every accessor starts under its first keyword.
constexpr int kFirstFeature = 0;
// The user's defaults: A4, 600 by 600 dpi, one copy, and the default threshold and line alignment of the job's
// compression; scaling offsets and factors are unset (0).
constexpr std::int32_t kA4Width = 210000;   // micrometres
constexpr std::int32_t kA4Height = 297000;  // micrometres
constexpr int kDefaultDpi = 600;
constexpr int kNoOption = -1;
constexpr int kOneCopy = 1;
constexpr std::uint32_t kNoThreshold = 0;
constexpr std::uint16_t kDefaultAlignementBytes = 1;
// InputBinData: ShortEdgeFirst.
constexpr int kShortEdgeFirst = 1;

// The paper-type words of the PJL header, indexed by MediaType option id.
constexpr std::array<const wchar_t*, ps::MediaTypeSchema::PostcardReload + 1> kPaperTypeWords = {
    L"OFF",         L"HIGHQUALITY", L"HIGHQUALITYREV", L"NORMAL",       L"NORMALREV",
    L"RECYCLE",     L"RECYCLEREV",  L"THICK",          L"THICKSIDE2",   L"THICK2",
    L"THICK2SIDE2", L"COATEDPAPER", L"COATEDPAPERREV", L"COATEDPAPER2", L"COATEDPAPER2REV",
    L"LABEL",       L"PREPUNCHED",  L"LETTERHEAD",     L"PREPRINTED",   L"COLOR",
    L"ENVELOPE",    L"POSTCARD",    L"POSTCARDREV",
};
constexpr const wchar_t* kPaperTypeBeyondTable = L"NORMAL";

}  // namespace

PrintTicketParams::PrintTicketParams()
    : m_outputColor(kFirstFeature, ps::OutputColorSchema::Color),
      m_mediaSize(kFirstFeature, ps::MediaSizeSchema::ISOA4, kA4Width, kA4Height),
      m_scaling(kFirstFeature, ps::ScalingSchema::FitApplicationMediaSizeToPageMediaSize, 0, 0, 0, 0),
      m_resolution(kFirstFeature, ps::ResolutionSchema::DPI600, kDefaultDpi, kDefaultDpi),
      m_duplex(kFirstFeature, ps::DuplexSchema::OneSided),
      m_orientation(kFirstFeature, ps::OrientationSchema::Portrait),
      m_inputBin(kFirstFeature, ps::InputBinSchema::AutoSelect, kShortEdgeFirst),
      m_collate(kFirstFeature, ps::CollateSchema::Collated),
      m_copies(kFirstFeature, kNoOption, kOneCopy),
      m_teskType(kFirstFeature, ps::TeskTypeSchema::Type1),
      m_teskVersion(kFirstFeature, ps::TeskVersionSchema::Version1),
      m_icmMode(kFirstFeature, ps::IcmModeSchema::None),
      m_dlutContentType(kFirstFeature, ps::DlutContentTypeSchema::DlutIndex, 0, 0, 0),
      m_compress(kFirstFeature, ps::CompressSchema::Type1, kNoThreshold, kDefaultAlignementBytes),
      m_dacsType(kFirstFeature, ps::DacsTypeSchema::Debug, L""),
      m_paperSizeMismatchSetting(kFirstFeature, ps::PaperSizeMismatchSettingSchema::Error),
      m_mediaType(kFirstFeature, ps::MediaTypeSchema::None),
      m_bitsPerPixel(kFirstFeature, ps::BitsPerPixelSchema::Bits8)
{
    for (ps::IPrintSchemaOperation* pParam :
         std::initializer_list<ps::IPrintSchemaOperation*>{&m_outputColor,
                                                           &m_mediaSize,
                                                           &m_scaling,
                                                           &m_resolution,
                                                           &m_duplex,
                                                           &m_orientation,
                                                           &m_inputBin,
                                                           &m_collate,
                                                           &m_copies,
                                                           &m_teskType,
                                                           &m_teskVersion,
                                                           &m_icmMode,
                                                           &m_dlutContentType,
                                                           &m_optionalPjlJobAttributes,
                                                           &m_compress,
                                                           &m_dacsType,
                                                           &m_paperSizeMismatchSetting,
                                                           &m_mediaType,
                                                           &m_bitsPerPixel,
                                                           &m_feedOrientation})
    {
        m_paramManager.AddParam(pParam);
    }
}

void PrintTicketParams::Load(IXMLDOMDocument2* pPrintTicket, ps::PrintTicketManager& manager)
{
    ReadFeatures(pPrintTicket);
    ReadImageableArea(manager);
}

void PrintTicketParams::ReadFeatures(IXMLDOMDocument2* pPrintTicket)
{
    m_paramManager.ReadAll(pPrintTicket);
}

void PrintTicketParams::ReadImageableArea(ps::PrintTicketManager& manager)
{
    ps::ImageableAreaHandler(&manager).GetImageableArea(m_mediaSize.GetMediaSize(), m_imageableArea);
}

bool PrintTicketParams::IsCollated() const
{
    return m_replaysCopies || IsTicketCollated();
}

bool PrintTicketParams::IsTicketCollated() const
{
    return m_collate.GetOptionId() == ps::CollateSchema::Collated;
}

std::uint32_t PrintTicketParams::GetCopies() const
{
    return static_cast<std::uint32_t>(m_copies.GetCopies());
}

std::wstring PrintTicketParams::GetPaperTypeWord() const
{
    const int optionId = m_mediaType.GetOptionId();
    if (optionId < 0 || static_cast<std::size_t>(optionId) >= kPaperTypeWords.size())
    {
        return kPaperTypeBeyondTable;
    }
    return kPaperTypeWords[static_cast<std::size_t>(optionId)];
}

}  // namespace teskrender

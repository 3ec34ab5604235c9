/*
 * Turns a ticket's colour features into the numbers the colour transform asks for: Configure
 * stores them, the getters read them back, and a later Configure replaces them. It also sets the
 * output type anew, so KeepToBlack has to follow each Configure whose page must stay black.
 */
#include "CstConfiguration.h"

#include "exception/Check.h"
#include "imaging/ImageType.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/OutputColorData.h"

namespace teskrender
{

namespace printschema = base::xps::printschema;
using base::imaging::ImageType;

std::int32_t CstConfiguration::GetOutImageType()
{
    return static_cast<std::int32_t>(m_outImageType);
}

std::int32_t CstConfiguration::GetIcmMode()
{
    return static_cast<std::int32_t>(m_icmMode);
}

std::uint16_t CstConfiguration::GetDlutIndex(std::int32_t key)
{
    const auto found = m_dlutIndexes.find(key);
    // Looked up with find because operator[] would add an entry for an unknown key. A result of 0
    // can also be a stored index.
    return found == m_dlutIndexes.end() ? 0 : found->second;
}

void CstConfiguration::Configure(const printschema::IcmModeData& icmMode,
                                 const printschema::OutputColorData& outputColor,
                                 const printschema::DlutContentTypeData& dlutContentType)
{
    switch (icmMode.GetOptionId())
    {
        case printschema::IcmModeSchema::None:
            m_icmMode = static_cast<std::uint32_t>(kIcmModeNone);
            break;
        case printschema::IcmModeSchema::ZqAcct:
            m_icmMode = static_cast<std::uint32_t>(kIcmModeZqAcct);
            break;
        default:
            base::exception::Fail<std::logic_error>("Unexcepted IcmMode type has specified.");
    }

    // Grayscale and Monochrome both print with black alone.
    m_outImageType = outputColor.IsColor() ? ImageType::Cmyk : ImageType::K;

    // These assignments add the keys on the first ticket and overwrite them on later ones, so the
    // map does not grow from page to page.
    m_dlutIndexes[kImageKey] = dlutContentType.GetImageIndex();
    m_dlutIndexes[kTextKey] = dlutContentType.GetTextIndex();
    m_dlutIndexes[kGraphicsKey] = dlutContentType.GetGraphicsIndex();
}

}  // namespace teskrender

#pragma once

#include <cstdint>
#include <map>

#include "imaging/CST/ICstConfiguration.h"
#include "imaging/ImageType.h"

namespace base::xps::printschema
{
class DlutContentTypeData;
class IcmModeData;
class OutputColorData;
}  // namespace base::xps::printschema

namespace teskrender
{

// What the colour stage tells the colour transform, as the last print ticket applied says it. Before the first
// Configure: CMYK output, no colour matching, and table index 0 for every key.
class CstConfiguration : public base::imaging::cst::ICstConfiguration
{
public:
    CstConfiguration() = default;

    std::int32_t GetOutImageType() override;
    std::int32_t GetIcmMode() override;
    // The index stored for the key; 0 for a key that no ticket set.
    std::uint16_t GetDlutIndex(std::int32_t key) override;

    // Takes the colour matching option, the output colour and the table indexes of the job's ticket parameters
    // (`PrintTicketParams`).
    template <class TicketParams>
    void Configure(const TicketParams& params)
    {
        Configure(params.GetIcmMode(), params.GetOutputColor(), params.GetDlutContentType());
    }

    // The same from the three features themselves. An ICM mode other than None and ZqAcct is logged and refused
    // with std::logic_error before anything changes; a missing output colour throws the feature's own error,
    // leaving the indexes as they were.
    void Configure(const base::xps::printschema::IcmModeData& icmMode,
                   const base::xps::printschema::OutputColorData& outputColor,
                   const base::xps::printschema::DlutContentTypeData& dlutContentType);

    // A page prints within its document's colour mode, which the document's PJL header has already stated: once
    // the document is in grey, a page ticket that asks for colour still gets black alone (and so never reaches
    // a compression road that takes no colour).
    void KeepToBlack() { m_outImageType = base::imaging::ImageType::K; }

private:
    std::uint32_t m_outImageType = base::imaging::ImageType::Cmyk;
    std::uint32_t m_icmMode = static_cast<std::uint32_t>(kIcmModeNone);
    std::map<std::int32_t, std::uint16_t> m_dlutIndexes;
};

}  // namespace teskrender

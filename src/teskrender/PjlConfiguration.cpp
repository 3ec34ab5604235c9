#include "PjlConfiguration.h"

#include <algorithm>
#include <stdexcept>

#include "PrintTicketParams.h"
#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "net/Network.h"
#include "print/JobInfo.h"
#include "xps/printschema/BitsPerPixelData.h"
#include "xps/printschema/OutputColorData.h"
#include "xps/printschema/PrintTicketCodes.h"

namespace teskrender
{
namespace
{

[[noreturn]] void Decline()
{
    throw base::exception::NotSupportedException("");
}

}  // namespace

std::uint32_t PjlConfiguration::GetLetterHeadDuplex() const
{
    Decline();
}

std::uint32_t PjlConfiguration::GetTrappingMode() const
{
    Decline();
}

std::uint32_t PjlConfiguration::GetEdgeEnhanceMode() const
{
    Decline();
}

std::uint16_t PjlConfiguration::GetDftValue() const
{
    Decline();
}

const std::vector<std::wstring>& PjlConfiguration::GetSetCommands() const
{
    Decline();
}

void PjlConfiguration::Configure(const base::print::JobInfo& jobInfo, const PrintTicketParams& params)
{
    using base::xps::printschema::BitsPerPixelSchema;
    using base::xps::printschema::OutputColorSchema;

    m_documentName = jobInfo.GetDocumentName();
    m_userName = jobInfo.GetUserName();
    m_computerName = base::net::GetLocalComputerName();
    m_collateType = params.IsCollated() ? 1 : 0;
    m_copies = params.GetCopies();

    switch (params.GetOutputColor().GetOptionId())
    {
        case OutputColorSchema::Color:
            m_colorMode = kColorModeColor;
            break;
        case OutputColorSchema::Grayscale:
        case OutputColorSchema::Monochrome:
            m_colorMode = kColorModeGrayscale;
            break;
        default:
            base::exception::Fail<std::runtime_error>("Unexpected output color was specified.");
    }

    const auto& resolution = params.GetResolution();
    m_resolution = static_cast<std::uint32_t>(std::max(resolution.GetResolutionX(), resolution.GetResolutionY()));
    m_trayIndex =
        static_cast<std::uint32_t>(base::xps::printschema::PrintTicketInputBinCode(params.GetInputBin().GetOptionId()));

    const auto& attributes = params.GetOptionalPjlJobAttributes();
    m_jobAttributes = m_colorMode == kColorModeGrayscale ? attributes.GetGrayscaleList() : attributes.GetColorList();
    m_paperType = params.GetPaperTypeWord();

    constexpr std::uint32_t kBiLevel = 1;
    constexpr std::uint32_t kByte = 8;
    m_bitsPerPixel = params.GetBitsPerPixel().GetOptionId() == BitsPerPixelSchema::Bits1 ? kBiLevel : kByte;
}

}  // namespace teskrender

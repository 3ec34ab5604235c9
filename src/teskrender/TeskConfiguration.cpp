/*
 * Turns print ticket options into the numbers kept for the TESK stream. Configure checks and
 * stores one setting at a time, and the getters of those settings return what was stored last.
 * Nothing is rolled back, so a ticket refused halfway leaves new values beside old ones.
 */
#include "TeskConfiguration.h"

#include <stdexcept>

#include "PrintTicketParams.h"
#include "exception/Check.h"
#include "xps/printschema/PrintTicketCodes.h"

namespace teskrender
{

namespace ps = base::xps::printschema;

namespace
{

// There is no type 8: the option after Type7 stands for type 9.
constexpr std::uint32_t kTeskTypeOfType9 = 9;

}  // namespace

// Returns the caller's own object, so the reference lives only as long as that object.
TeskConfiguration::ImageOffset& TeskConfiguration::GetImageOffset(ImageOffset& offset) const
{
    // The page is always placed at the printer's origin.
    offset = {0, 0};
    return offset;
}

void TeskConfiguration::Configure(const PrintTicketParams& params)
{
    const int teskType = params.GetTeskType().GetOptionId();
    if (teskType >= ps::TeskTypeSchema::Type1 && teskType <= ps::TeskTypeSchema::Type7)
    {
        // Relies on consecutive ids from Type1 to Type7: Type3 lies 2 above Type1 and gives 3.
        m_teskType = static_cast<std::uint32_t>(teskType - ps::TeskTypeSchema::Type1 + 1);
    }
    else if (teskType == ps::TeskTypeSchema::Type9)
    {
        m_teskType = kTeskTypeOfType9;
    }
    else
    {
        base::exception::Fail<std::runtime_error>("Unexpected tesk type was specified.");
    }

    const int teskVersion = params.GetTeskVersion().GetOptionId();
    if (teskVersion != ps::TeskVersionSchema::Version1 && teskVersion != ps::TeskVersionSchema::Version2)
    {
        base::exception::Fail<std::runtime_error>("Unexpected tesk version was specified.");
    }
    m_teskVersion = static_cast<std::uint32_t>(teskVersion - ps::TeskVersionSchema::Version1 + 1);

    m_trayCode = static_cast<std::uint32_t>(ps::PrintTicketInputBinCode(params.GetInputBin().GetOptionId()));

    const int mismatch = params.GetPaperSizeMismatchSetting().GetOptionId();
    if (mismatch != ps::PaperSizeMismatchSettingSchema::Error && mismatch != ps::PaperSizeMismatchSettingSchema::Ignore)
    {
        base::exception::Fail<std::runtime_error>("Unexpected PaperSizeMismatchSetting was specified.");
    }
    // The option id is stored unconverted, so the schema's Error and Ignore must be the 0 and 1
    // stated at the field.
    m_paperSizeMismatchSetting = static_cast<std::uint32_t>(mismatch);
}

}  // namespace teskrender

/*
 * Translates the engine's numeric parameter ids into calls on the configuration, so that
 * Cst_CreateState can fill its state without knowing the configuration's keys or option codes.
 */
#include "imaging/CST/CstParameter.h"

namespace base::imaging::cst
{

std::int32_t GetCstParameter(ICstConfiguration& configuration, std::uint16_t parameterId)
{
    switch (parameterId)
    {
        case kCstParameterColorMatching:
            switch (configuration.GetIcmMode())
            {
                case ICstConfiguration::kIcmModeNone:
                    return kCstColorMatchingNone;
                case ICstConfiguration::kIcmModeZqAcct:
                    return kCstColorMatchingDevice;
                // An unlisted option gives 0, outside the 1 to 3 that keep tables on, so every
                // plane goes without tables just as for kIcmModeNone and its 4.
                default:
                    return kCstColorMatchingUnknown;
            }
        case kCstParameterImageDlutIndex:
            return configuration.GetDlutIndex(ICstConfiguration::kImageKey);
        case kCstParameterTextDlutIndex:
            return configuration.GetDlutIndex(ICstConfiguration::kTextKey);
        case kCstParameterGraphicsDlutIndex:
            return configuration.GetDlutIndex(ICstConfiguration::kGraphicsKey);
        default:
            return 0;
    }
}

}  // namespace base::imaging::cst

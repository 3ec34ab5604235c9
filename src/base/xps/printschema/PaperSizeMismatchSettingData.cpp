#include "xps/printschema/PaperSizeMismatchSettingData.h"

namespace base::xps::printschema
{

PaperSizeMismatchSettingFeature::PaperSizeMismatchSettingFeature()
{
    AddQname(PrivateNamespace, L"JobPaperSizeMismatchSetting");
}

PaperSizeMismatchSettingOption::PaperSizeMismatchSettingOption()
{
    AddQname(PrivateNamespace, L"Error");
    AddQname(PrivateNamespace, L"Ignore");
}

}  // namespace base::xps::printschema

#include "xps/printschema/IcmModeData.h"

namespace base::xps::printschema
{

IcmModeFeature::IcmModeFeature()
{
    AddQname(PrivateNamespace, L"JobIcmMode");
}

IcmModeOption::IcmModeOption()
{
    AddQname(PrivateNamespace, L"None");
    AddQname(PrivateNamespace, L"ZqAcct");
}

}  // namespace base::xps::printschema

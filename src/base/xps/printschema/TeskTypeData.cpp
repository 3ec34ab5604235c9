#include "xps/printschema/TeskTypeData.h"

namespace base::xps::printschema
{

TeskTypeFeature::TeskTypeFeature()
{
    AddQname(PrivateNamespace, L"JobTeskType");
}

TeskTypeOption::TeskTypeOption()
{
    AddQname(PrivateNamespace, L"Type1");
    AddQname(PrivateNamespace, L"Type2");
    AddQname(PrivateNamespace, L"Type3");
    AddQname(PrivateNamespace, L"Type4");
    AddQname(PrivateNamespace, L"Type5");
    AddQname(PrivateNamespace, L"Type6");
    AddQname(PrivateNamespace, L"Type7");
    AddQname(PrivateNamespace, L"Type9");
}

}  // namespace base::xps::printschema

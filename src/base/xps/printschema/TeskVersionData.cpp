#include "xps/printschema/TeskVersionData.h"

namespace base::xps::printschema
{

TeskVersionFeature::TeskVersionFeature()
{
    AddQname(PrivateNamespace, L"JobTeskVersion");
}

TeskVersionOption::TeskVersionOption()
{
    AddQname(PrivateNamespace, L"Version1");
    AddQname(PrivateNamespace, L"Version2");
}

}  // namespace base::xps::printschema

#include "PrintNupBorderData.h"

namespace base::xps::printschema
{

PrintNupBorderFeature::PrintNupBorderFeature()
{
    AddQname(DefaultPrivateNamespace, L"JobPrintNupBorder");
}

PrintNupBorderOption::PrintNupBorderOption()
{
    AddQname(DefaultPrivateNamespace, L"OFF");
    AddQname(DefaultPrivateNamespace, L"ON");
}

int PrintNupBorderData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeLogged(kScopePattern, scope);
}

}  // namespace base::xps::printschema

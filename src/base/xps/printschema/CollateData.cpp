#include "xps/printschema/CollateData.h"

namespace base::xps::printschema
{

CollateFeature::CollateFeature()
{
    AddQname(KeywordsNamespace, L"JobCollateAllDocuments");
    AddQname(KeywordsNamespace, L"DocumentCollate");
}

CollateOption::CollateOption()
{
    AddQname(KeywordsNamespace, L"Collated");
    AddQname(KeywordsNamespace, L"Uncollated");
}

int CollateData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeLogged(kScopePattern, scope);
}

}  // namespace base::xps::printschema

#include "xps/printschema/DuplexData.h"

namespace base::xps::printschema
{

DuplexFeature::DuplexFeature()
{
    AddQname(KeywordsNamespace, L"JobDuplexAllDocumentsContiguously");
    AddQname(KeywordsNamespace, L"DocumentDuplex");
}

DuplexOption::DuplexOption()
{
    AddQname(KeywordsNamespace, L"OneSided");
    AddQname(KeywordsNamespace, L"TwoSidedShortEdge");
    AddQname(KeywordsNamespace, L"TwoSidedLongEdge");
}

int DuplexData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeLogged(kScopePattern, scope);
}

}  // namespace base::xps::printschema

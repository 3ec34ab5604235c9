#include "xps/printschema/ScopePattern.h"

#include <array>
#include <cstddef>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "xps/printschema/IPrintSchemaOperation.h"

namespace base::xps::printschema
{
namespace
{

constexpr char kScopeNotSupported[] = "this scope is not supported in this feature.";

struct PatternRow
{
    ScopePattern pattern;
    // The scope of feature ids 0, 1, 2; Scope::None past the pattern's keywords.
    std::array<Scope, 3> scopeOfFeatureId;
    // A feature that exists at page scope only but is written with its one keyword at any scope asked.
    bool anyScopeWritesKeywordZero;
};

constexpr PatternRow kPatterns[] = {
    {ScopePattern::Job, {Scope::Job, Scope::None, Scope::None}, false},
    {ScopePattern::JobAndDocument, {Scope::Job, Scope::Document, Scope::None}, false},
    {ScopePattern::JobDocumentAndPage, {Scope::Job, Scope::Document, Scope::Page}, false},
    {ScopePattern::Page, {Scope::Page, Scope::None, Scope::None}, true},
    {ScopePattern::PageOnly, {Scope::Page, Scope::None, Scope::None}, false},
};

const PatternRow& RowOf(ScopePattern pattern)
{
    for (const PatternRow& row : kPatterns)
    {
        if (row.pattern == pattern)
        {
            return row;
        }
    }
    exception::Fail<std::logic_error>("Unknown scope pattern.");
}

// The feature id of a scope, or -1 when the pattern lacks it.
int FindFeatureIdOfScope(ScopePattern pattern, Scope scope)
{
    const PatternRow& row = RowOf(pattern);
    if (scope == Scope::None)
    {
        return -1;
    }
    if (row.anyScopeWritesKeywordZero && (scope == Scope::Job || scope == Scope::Document || scope == Scope::Page))
    {
        return 0;
    }
    for (std::size_t featureId = 0; featureId < row.scopeOfFeatureId.size(); ++featureId)
    {
        if (row.scopeOfFeatureId[featureId] == scope)
        {
            return static_cast<int>(featureId);
        }
    }
    return -1;
}

}  // namespace

Scope ScopeOfFeatureId(ScopePattern pattern, int featureId)
{
    const PatternRow& row = RowOf(pattern);
    if (featureId < 0 || static_cast<std::size_t>(featureId) >= row.scopeOfFeatureId.size())
    {
        return Scope::None;
    }
    return row.scopeOfFeatureId[static_cast<std::size_t>(featureId)];
}

Scope ScopeOfSelectedFeature(ScopePattern pattern, const IPrintSchemaOperation& accessor)
{
    try
    {
        return ScopeOfFeatureId(pattern, accessor.GetFeatureId());
    }
    catch (const exception::InvalidFeatureIdError&)
    {
        return Scope::None;
    }
}

int FeatureIdOfScope(ScopePattern pattern, Scope scope)
{
    const int featureId = FindFeatureIdOfScope(pattern, scope);
    if (featureId < 0)
    {
        throw exception::NotSupportedException(kScopeNotSupported);
    }
    return featureId;
}

int FeatureIdOfScopeLogged(ScopePattern pattern, Scope scope, std::source_location where)
{
    const int featureId = FindFeatureIdOfScope(pattern, scope);
    if (featureId < 0)
    {
        exception::Fail<exception::NotSupportedException>(kScopeNotSupported, where);
    }
    return featureId;
}

}  // namespace base::xps::printschema

// The accessor of a feature that is stated by its two keyword tables and its scope pattern. A new feature X takes
// three steps, all in XData.h and XData.cpp (CollateData is the plainest example):
//   1. struct XSchema with the enumerations eFeature and eOption, one enumerator per keyword;
//   2. the tables XFeature and XOption, final classes over SchemaBase whose constructors call AddQname once per
//      keyword, in enumerator order, with its NamespaceKind;
//   3. the class XData over FeatureAccessor<XFeature, XOption, ScopePattern::...>, final because accessors have no
//      virtual destructor (they are values, never deleted through a base), adding only what is its own: fields
//      with ReadProperties and WriteProperties, an override where the feature reads differently, or
//      GetFeatureIdOfScope calling FeatureIdOfScopeLogged where a refused scope is logged.
//
//     class CollateData final : public FeatureAccessor<CollateFeature, CollateOption, ScopePattern::JobAndDocument>
//     {
//     public:
//         using FeatureAccessor::FeatureAccessor;
//     };
#pragma once

#include "xps/printschema/PrintTicketFunctionOption.h"
#include "xps/printschema/SchemaBase.h"
#include "xps/printschema/ScopePattern.h"

namespace base::xps::printschema
{

template <class FeatureTable, class OptionTable, ScopePattern kPattern>
class FeatureAccessor : public PrintTicketFunctionOption<typename FeatureTable::Keyword, typename OptionTable::Keyword>
{
    using Base = PrintTicketFunctionOption<typename FeatureTable::Keyword, typename OptionTable::Keyword>;

public:
    static constexpr ScopePattern kScopePattern = kPattern;

    // The owner gives the feature's defaults; a negative id means "not set".
    FeatureAccessor(int featureId, int optionId) : Base(featureId, optionId) {}

    Scope GetScope() const override { return ScopeOfSelectedFeature(kPattern, *this); }

    int GetFeatureIdOfScope(Scope scope) const override { return FeatureIdOfScope(kPattern, scope); }

    const SchemaBase<typename FeatureTable::Keyword>& GetFeatureSchema() const override
    {
        return ProcessTable<FeatureTable>();
    }
    const SchemaBase<typename OptionTable::Keyword>& GetOptionSchema() const override
    {
        return ProcessTable<OptionTable>();
    }

protected:
    FeatureAccessor(const FeatureAccessor&) = default;
    FeatureAccessor& operator=(const FeatureAccessor&) = default;
    ~FeatureAccessor() = default;
};

}  // namespace base::xps::printschema

// The collation of the job or of a document.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct CollateSchema
{
    enum eFeature
    {
        JobCollateAllDocuments,
        DocumentCollate,
    };

    enum eOption
    {
        Collated,
        Uncollated,
    };
};

class CollateFeature final : public SchemaBase<CollateSchema::eFeature>
{
public:
    CollateFeature();
};

class CollateOption final : public SchemaBase<CollateSchema::eOption>
{
public:
    CollateOption();
};

class CollateData final : public FeatureAccessor<CollateFeature, CollateOption, ScopePattern::JobAndDocument>
{
public:
    using FeatureAccessor::FeatureAccessor;

    // The refusal of a scope is logged here.
    int GetFeatureIdOfScope(Scope scope) const override;
};

}  // namespace base::xps::printschema

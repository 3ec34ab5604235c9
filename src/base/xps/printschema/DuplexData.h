// One- or two-sided printing of the job or of a document.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct DuplexSchema
{
    enum eFeature
    {
        JobDuplexAllDocumentsContiguously,
        DocumentDuplex,
    };

    enum eOption
    {
        OneSided,
        TwoSidedShortEdge,
        TwoSidedLongEdge,
    };
};

class DuplexFeature final : public SchemaBase<DuplexSchema::eFeature>
{
public:
    DuplexFeature();
};

class DuplexOption final : public SchemaBase<DuplexSchema::eOption>
{
public:
    DuplexOption();
};

class DuplexData final : public FeatureAccessor<DuplexFeature, DuplexOption, ScopePattern::JobAndDocument>
{
public:
    using FeatureAccessor::FeatureAccessor;

    // The refusal of a scope is logged here.
    int GetFeatureIdOfScope(Scope scope) const override;
};

}  // namespace base::xps::printschema

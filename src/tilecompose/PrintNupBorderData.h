// Whether an N-up sheet draws a border around each cell (driver feature, job scope, under the fixed prefix).
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct PrintNupBorderSchema
{
    enum eFeature
    {
        JobPrintNupBorder,
    };

    enum eOption
    {
        OFF,
        ON,
    };
};

class PrintNupBorderFeature final : public SchemaBase<PrintNupBorderSchema::eFeature>
{
public:
    PrintNupBorderFeature();
};

class PrintNupBorderOption final : public SchemaBase<PrintNupBorderSchema::eOption>
{
public:
    PrintNupBorderOption();
};

class PrintNupBorderData final : public FeatureAccessor<PrintNupBorderFeature, PrintNupBorderOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;

    // The refusal of a scope is logged here.
    int GetFeatureIdOfScope(Scope scope) const override;
};

}  // namespace base::xps::printschema

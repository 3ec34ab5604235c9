// The TESK version of the job (driver feature).
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct TeskVersionSchema
{
    enum eFeature
    {
        JobTeskVersion,
    };

    enum eOption
    {
        Version1,
        Version2,
    };
};

class TeskVersionFeature final : public SchemaBase<TeskVersionSchema::eFeature>
{
public:
    TeskVersionFeature();
};

class TeskVersionOption final : public SchemaBase<TeskVersionSchema::eOption>
{
public:
    TeskVersionOption();
};

class TeskVersionData final : public FeatureAccessor<TeskVersionFeature, TeskVersionOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

// The TESK type of the job (driver feature). There is no keyword for type 8.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct TeskTypeSchema
{
    enum eFeature
    {
        JobTeskType,
    };

    enum eOption
    {
        Type1,
        Type2,
        Type3,
        Type4,
        Type5,
        Type6,
        Type7,
        Type9,
    };
};

class TeskTypeFeature final : public SchemaBase<TeskTypeSchema::eFeature>
{
public:
    TeskTypeFeature();
};

class TeskTypeOption final : public SchemaBase<TeskTypeSchema::eOption>
{
public:
    TeskTypeOption();
};

class TeskTypeData final : public FeatureAccessor<TeskTypeFeature, TeskTypeOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

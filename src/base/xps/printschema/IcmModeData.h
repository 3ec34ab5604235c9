// The colour matching mode of the job (driver feature).
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct IcmModeSchema
{
    enum eFeature
    {
        JobIcmMode,
    };

    enum eOption
    {
        None,
        ZqAcct,
    };
};

class IcmModeFeature final : public SchemaBase<IcmModeSchema::eFeature>
{
public:
    IcmModeFeature();
};

class IcmModeOption final : public SchemaBase<IcmModeSchema::eOption>
{
public:
    IcmModeOption();
};

class IcmModeData final : public FeatureAccessor<IcmModeFeature, IcmModeOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

// What the printer does when the paper in the tray does not match the job's (driver feature).
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct PaperSizeMismatchSettingSchema
{
    enum eFeature
    {
        JobPaperSizeMismatchSetting,
    };

    enum eOption
    {
        Error,
        Ignore,
    };
};

class PaperSizeMismatchSettingFeature final : public SchemaBase<PaperSizeMismatchSettingSchema::eFeature>
{
public:
    PaperSizeMismatchSettingFeature();
};

class PaperSizeMismatchSettingOption final : public SchemaBase<PaperSizeMismatchSettingSchema::eOption>
{
public:
    PaperSizeMismatchSettingOption();
};

class PaperSizeMismatchSettingData final
    : public FeatureAccessor<PaperSizeMismatchSettingFeature, PaperSizeMismatchSettingOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

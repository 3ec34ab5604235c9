// The output colour of a page.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct OutputColorSchema
{
    enum eFeature
    {
        PageOutputColor,
    };

    enum eOption
    {
        Color,
        Grayscale,
        Monochrome,
    };
};

class OutputColorFeature final : public SchemaBase<OutputColorSchema::eFeature>
{
public:
    OutputColorFeature();
};

class OutputColorOption final : public SchemaBase<OutputColorSchema::eOption>
{
public:
    OutputColorOption();
};

class OutputColorData final : public FeatureAccessor<OutputColorFeature, OutputColorOption, ScopePattern::Page>
{
public:
    using FeatureAccessor::FeatureAccessor;

    // True for "Color": four-colour output; false for black only. Without a feature keyword, a std::logic_error
    // "object has not initialized yet." (bare text, no log line).
    bool IsColor() const;
};

}  // namespace base::xps::printschema

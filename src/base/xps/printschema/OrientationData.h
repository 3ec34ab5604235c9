// The orientation of a page.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct OrientationSchema
{
    enum eFeature
    {
        PageOrientation,
    };

    enum eOption
    {
        Landscape,
        Portrait,
        ReverseLandscape,
        ReversePortrait,
    };
};

class OrientationFeature final : public SchemaBase<OrientationSchema::eFeature>
{
public:
    OrientationFeature();
};

class OrientationOption final : public SchemaBase<OrientationSchema::eOption>
{
public:
    OrientationOption();
};

class OrientationData final : public FeatureAccessor<OrientationFeature, OrientationOption, ScopePattern::Page>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

// The bits per pixel of the job's raster (driver feature).
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct BitsPerPixelSchema
{
    enum eFeature
    {
        JobBitsPerPixel,
    };

    enum eOption
    {
        Bits1,
        Bits8,
    };
};

class BitsPerPixelFeature final : public SchemaBase<BitsPerPixelSchema::eFeature>
{
public:
    BitsPerPixelFeature();
};

class BitsPerPixelOption final : public SchemaBase<BitsPerPixelSchema::eOption>
{
public:
    BitsPerPixelOption();
};

class BitsPerPixelData final : public FeatureAccessor<BitsPerPixelFeature, BitsPerPixelOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

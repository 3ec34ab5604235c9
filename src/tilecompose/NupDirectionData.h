// The order in which the pages of an N-up sheet fill its cells (driver feature, job scope, under the fixed
// prefix). The option ids are the presentation orders that NupUtility walks.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct NupDirectionSchema
{
    enum eFeature
    {
        JobNUpContiguouslyPresentationOrder,
    };

    enum eOption
    {
        RightorBottom,
        LeftorTop,
        RightBottom,
        BottomRight,
        LeftBottom,
        BottomLeft,
        RightTop,
        TopRight,
        LeftTop,
        TopLeft,
    };
};

class NupDirectionFeature final : public SchemaBase<NupDirectionSchema::eFeature>
{
public:
    NupDirectionFeature();
};

class NupDirectionOption final : public SchemaBase<NupDirectionSchema::eOption>
{
public:
    NupDirectionOption();
};

class NupDirectionData final : public FeatureAccessor<NupDirectionFeature, NupDirectionOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

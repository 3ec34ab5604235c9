// The media type of the job, a document or a page. The raster output filter maps the option ids to its
// paper-type words, so their order is part of the interface.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct MediaTypeSchema
{
    enum eFeature
    {
        JobMediaType,
        DocumentMediaType,
        PageMediaType,
    };

    enum eOption
    {
        None,
        Bond,
        BondReload,
        Plain,
        PlainReload,
        Recycled,
        RecycledReload,
        Heavyweight,
        HeavyweightReload,
        ExtraHeavyweight,
        ExtraHeavyweightReload,
        Gloss,
        GlossReload,
        HeavyweightGloss,
        HeavyweightGlossReload,
        Labels,
        Punched,
        Letterhead,
        Preprinted,
        Colored,
        EnvelopePlain,
        Postcard,
        PostcardReload,
    };
};

class MediaTypeFeature final : public SchemaBase<MediaTypeSchema::eFeature>
{
public:
    MediaTypeFeature();
};

class MediaTypeOption final : public SchemaBase<MediaTypeSchema::eOption>
{
public:
    MediaTypeOption();
};

class MediaTypeData final : public FeatureAccessor<MediaTypeFeature, MediaTypeOption, ScopePattern::JobDocumentAndPage>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

}  // namespace base::xps::printschema

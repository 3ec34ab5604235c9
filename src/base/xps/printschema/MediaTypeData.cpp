#include "xps/printschema/MediaTypeData.h"

namespace base::xps::printschema
{

MediaTypeFeature::MediaTypeFeature()
{
    AddQname(KeywordsNamespace, L"JobMediaType");
    AddQname(KeywordsNamespace, L"DocumentMediaType");
    AddQname(KeywordsNamespace, L"PageMediaType");
}

MediaTypeOption::MediaTypeOption()
{
    AddQname(KeywordsNamespace, L"None");
    AddQname(KeywordsNamespace, L"Bond");
    AddQname(KeywordsNamespace, L"BondReload");
    AddQname(KeywordsNamespace, L"Plain");
    AddQname(KeywordsNamespace, L"PlainReload");
    AddQname(KeywordsNamespace, L"Recycled");
    AddQname(KeywordsNamespace, L"RecycledReload");
    AddQname(KeywordsNamespace, L"Heavyweight");
    AddQname(KeywordsNamespace, L"HeavyweightReload");
    AddQname(KeywordsNamespace, L"ExtraHeavyweight");
    AddQname(KeywordsNamespace, L"ExtraHeavyweightReload");
    AddQname(KeywordsNamespace, L"Gloss");
    AddQname(KeywordsNamespace, L"GlossReload");
    AddQname(KeywordsNamespace, L"HeavyweightGloss");
    AddQname(KeywordsNamespace, L"HeavyweightGlossReload");
    AddQname(KeywordsNamespace, L"Labels");
    AddQname(KeywordsNamespace, L"Punched");
    AddQname(KeywordsNamespace, L"Letterhead");
    AddQname(KeywordsNamespace, L"Preprinted");
    AddQname(KeywordsNamespace, L"Colored");
    AddQname(KeywordsNamespace, L"EnvelopePlain");
    AddQname(KeywordsNamespace, L"Postcard");
    AddQname(KeywordsNamespace, L"PostcardReload");
}

}  // namespace base::xps::printschema

// What the page validation computes from media sizes: the media a page out of the printable range is printed
// on, and the scale and offsets that fit one media's imageable area into another's.
#pragma once

#include <cstdint>

#include "PrintableMediaSizeData.h"
#include "xps/printschema/MediaSize.h"

namespace base::xps::printschema
{
class PrintTicketManager;
}

namespace fitguard
{

// Offsets in micrometres, scale as a factor.
struct FitTransform
{
    std::int32_t offsetX;
    std::int32_t offsetY;
    float scale;
};

// Whether the user's locale measures in metric units; true also when the locale cannot tell.
bool IsMetricLocale();

// The media that pages out of the range go to: the document's media, else the job's, when it lies in the range;
// else A4 (Letter in a U.S. locale) when that does; else the media nearest to the range's minimum size. A level
// without a ticket is skipped.
base::xps::printschema::MediaSize FindPrintableMediaSize(base::xps::printschema::PrintTicketManager& manager,
                                                         const base::xps::printschema::PrintableMediaSizeData& range);

// The transform that brings media a's imageable area onto media b's: the smaller of the two ratios of the areas'
// extents, and the offsets that move a's imageable origin onto b's. A ratio that would be zero or not finite is a
// logged std::runtime_error: such a scale would make the page vanish or spread without bound.
FitTransform ComputeFitTransform(base::xps::printschema::PrintTicketManager& manager,
                                 const base::xps::printschema::MediaSize& a,
                                 const base::xps::printschema::MediaSize& b);

// The smaller of two extent ratios, with the same refusal.
float SmallerRatio(std::int32_t toWidth, std::int32_t fromWidth, std::int32_t toHeight, std::int32_t fromHeight);

}  // namespace fitguard

// The imageable area of the media a sheet is printed on.
#pragma once

#include <span>

#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/PrintTicketManager.h"

namespace base::xps::sheet
{

// The ticket turns the page a quarter: its orientation is set and Landscape or ReverseLandscape.
bool IsLandscape(const printschema::OrientationData& orientation);

// The area as the print capabilities of the manager's page ticket state it for the media; kept as it was when
// they state none. Then MirrorListedMargins.
void LoadImageableArea(printschema::PrintTicketManager& manager, const printschema::MediaSize& media,
                       const printschema::OrientationData& orientation, std::span<const int> mirroredMediaIds,
                       printschema::ImageableAreaInfo& area);

// For the media of the given table ids, whose far margins the capabilities state wrongly, the far margins are
// made equal to the near ones (MirrorImageableMargins, landscape as the orientation says); any other media keeps
// the area as it is.
void MirrorListedMargins(const printschema::MediaSize& media, const printschema::OrientationData& orientation,
                         std::span<const int> mirroredMediaIds, printschema::ImageableAreaInfo& area);

// The area becomes the whole media as the page lies (width and height exchanged when landscape), with right and
// bottom margins equal to the left and top ones.
void MirrorImageableMargins(const printschema::MediaSize& media, bool landscape, printschema::ImageableAreaInfo& area);

}  // namespace base::xps::sheet

#include "xps/sheet/ImageableArea.h"

#include <algorithm>
#include <utility>

#include "xps/printschema/ImageableAreaHandler.h"

namespace base::xps::sheet
{

bool IsLandscape(const printschema::OrientationData& orientation)
{
    if (orientation.GetScope() == printschema::Scope::None)
    {
        return false;
    }
    const int option = orientation.GetOptionId();
    return option == printschema::OrientationSchema::Landscape ||
           option == printschema::OrientationSchema::ReverseLandscape;
}

void LoadImageableArea(printschema::PrintTicketManager& manager, const printschema::MediaSize& media,
                       const printschema::OrientationData& orientation, std::span<const int> mirroredMediaIds,
                       printschema::ImageableAreaInfo& area)
{
    printschema::ImageableAreaHandler(&manager).GetImageableArea(media, area);
    MirrorListedMargins(media, orientation, mirroredMediaIds, area);
}

void MirrorListedMargins(const printschema::MediaSize& media, const printschema::OrientationData& orientation,
                         std::span<const int> mirroredMediaIds, printschema::ImageableAreaInfo& area)
{
    if (std::find(mirroredMediaIds.begin(), mirroredMediaIds.end(), media.id) != mirroredMediaIds.end())
    {
        MirrorImageableMargins(media, IsLandscape(orientation), area);
    }
}

void MirrorImageableMargins(const printschema::MediaSize& media, bool landscape, printschema::ImageableAreaInfo& area)
{
    std::int32_t width = media.width;
    std::int32_t height = media.height;
    if (landscape)
    {
        std::swap(width, height);
    }
    area.right = width - area.left;
    area.bottom = height - area.top;
    area.imageableWidth = width;
    area.imageableHeight = height;
}

}  // namespace base::xps::sheet

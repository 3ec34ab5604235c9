#include "PageSettings.h"

#include "PrintTicketParams.h"

namespace teskrender
{

PageSettings ReadPageSettings(const PrintTicketParams& params)
{
    const auto& mediaSize = params.GetMediaSize();
    const auto& scaling = params.GetScaling();
    const auto& resolution = params.GetResolution();
    const auto& area = params.GetImageableArea();
    const base::xps::printschema::MediaSize media = mediaSize.GetMediaSize();

    PageSettings settings;
    settings.resolutionX = resolution.GetResolutionX();
    settings.resolutionY = resolution.GetResolutionY();
    settings.mediaWidth = media.width;
    settings.mediaHeight = media.height;
    settings.mediaSizeId = mediaSize.GetOptionId();
    settings.scalingId = scaling.GetOptionId();
    settings.offsetWidth = scaling.GetOffsetWidth();
    settings.offsetHeight = scaling.GetOffsetHeight();
    settings.scaleWidth = scaling.GetScaleWidth();
    settings.scaleHeight = scaling.GetScaleHeight();
    settings.imageableArea = MicrometreRect{area.left, area.top, area.right, area.bottom};
    settings.feedListed =
        params.GetFeedOrientation().IsListed(settings.mediaSizeId, params.GetInputBin().GetOptionId());
    settings.duplexId = params.GetDuplex().GetOptionId();
    settings.orientationId = params.GetOrientation().GetOptionId();
    return settings;
}

}  // namespace teskrender

// The resolution and the pixel rectangle at which a page is rasterised, from its ticket's PageScaling,
// PageResolution and PageMediaSize. Three set-ups: unscaled, custom scaling, and fitting a box of the page to a
// box of the media.
#pragma once

#include <cstdint>

#include "FixedPageParams.h"
#include "PageSettings.h"
#include "XpsRasterSplitter.h"

namespace teskrender
{

class RasterizationParams
{
public:
    // Each set-up refuses, with a std::runtime_error that says why, a page whose geometry is empty, not finite, or
    // too large for the 32-bit sizes of the printer stream, before anything is allocated for it.
    void SetUpUnscaled(const PageSettings& settings);
    void SetUpCustomScaling(const PageSettings& settings);
    // HresultError E_UNEXPECTED for a PageScaling id outside the four fit options.
    void SetUpFitScaling(const base::xps::FixedPageParams& page, const PageSettings& settings);
    // The same with the page's measures given directly.
    void SetUpFitScaling(const base::xps::PageSize& pageSize, const base::xps::PageBox& bleedBox,
                         const base::xps::PageBox& contentBox, const PageSettings& settings);

    static bool NeedsFeedRotation(const PageSettings& settings) { return settings.feedListed; }
    static base::xps::PageBox GetSourceBox(const PageSettings& settings, const base::xps::PageSize& pageSize,
                                           const base::xps::PageBox& bleedBox, const base::xps::PageBox& contentBox);
    static base::xps::PageBox GetTargetBox(const PageSettings& settings);

    float rasterizingResolution = 0;  // dots per inch, handed to the rasteriser
    float horizontalResolution = 0;   // dots per inch of the raster page
    float verticalResolution = 0;     // dots per inch of the raster page
    base::imaging::PixelRect rect;    // the part of the rasterised page that becomes the raster page
    std::uint32_t bandBudget = 0;     // bytes a band may take

private:
    void Validate() const;
};

}  // namespace teskrender

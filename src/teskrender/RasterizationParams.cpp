/*
 * Turns ticket lengths in micrometres into a pixel rectangle and the resolution to rasterise at,
 * in three ways: unscaled, scaled by a percentage, or fitted box to box. Scaling is expressed
 * through the resolution: the rectangle keeps the media's size in printer pixels, while
 * rasterizingResolution makes the drawing inside it larger or smaller. The SetUp methods write the
 * fields step by step and end in Validate, so after an exception the object can hold a mix of old
 * and new values and must not be used.
 */
#include "RasterizationParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "exception/Check.h"

namespace teskrender
{
namespace
{

using base::xps::PageBox;
using base::xps::PageSize;

constexpr float kMicrometresPerInch = 25400.0f;
constexpr float kXpsUnitsPerInch = 96.0f;
constexpr float kPercent = 0.01f;
constexpr std::uint64_t kBytesPerPixel = 4;
constexpr std::uint64_t kStrideAlignment = 8;  // bytes

// The default argument is evaluated at the call, so the location passed on is that of the check
// that refused, not of this helper.
[[noreturn]] void Refuse(const std::string& why, std::source_location where = std::source_location::current())
{
    base::exception::Fail<std::runtime_error>("The page cannot be rasterised: " + why, where);
}

// A ticket length in XPS units, single precision in this order.
float ToXps(std::int32_t micrometres)
{
    // 25400 micrometres give 96 units, and 210000 give about 793.7. Another order of the
    // operations can change the last bit, and with it a pixel count that lies on a rounding edge.
    return (static_cast<float>(micrometres) / kMicrometresPerInch) * kXpsUnitsPerInch;
}

// Half away from zero, then toward zero; a value that no pixel count can hold is refused rather than wrapped.
std::int32_t Round(float value, const char* what)
{
    // 2.5 gives 3 and -2.5 gives -3. The sum is made in double because in single precision the
    // largest value below 0.5, plus 0.5, would already round up to 1. NaN takes the second branch,
    // stays NaN and is refused below.
    const double rounded = std::trunc(value > 0 ? double{value} + 0.5 : double{value} - 0.5);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
    {
        Refuse(std::string(what) + " is out of range.");
    }
    return static_cast<std::int32_t>(rounded);
}

std::int32_t Add(std::int32_t a, std::int32_t b, const char* what)
{
    // Summed in 64 bits, since a signed 32-bit overflow is undefined and could not be detected
    // afterwards.
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
    {
        Refuse(std::string(what) + " is out of range.");
    }
    return static_cast<std::int32_t>(sum);
}

// The printer resolution: the larger of the two.
float ResolutionOf(const PageSettings& settings)
{
    if (settings.resolutionX <= 0 || settings.resolutionY <= 0)
    {
        Refuse("its resolution " + std::to_string(settings.resolutionX) + " x " + std::to_string(settings.resolutionY) +
               " dpi is not positive.");
    }
    // A 600 x 1200 dpi printer yields 1200, which the callers then use for both axes.
    return static_cast<float>(settings.resolutionX > settings.resolutionY ? settings.resolutionX
                                                                          : settings.resolutionY);
}

// Pixels of a ticket length at a resolution.
std::int32_t PixelsOf(float resolution, std::int32_t micrometres, const char* what)
{
    // At 600 dpi, 210000 micrometres are 4960.6 pixels and give 4961; 297000 give 7016.
    return Round((resolution * ToXps(micrometres)) / kXpsUnitsPerInch, what);
}

}  // namespace

void RasterizationParams::SetUpUnscaled(const PageSettings& settings)
{
    const float d = ResolutionOf(settings);
    rasterizingResolution = d;
    horizontalResolution = d;
    verticalResolution = d;
    const std::int32_t width = Round((ToXps(settings.mediaWidth) * d) / kXpsUnitsPerInch, "the page width");
    const std::int32_t height = Round((ToXps(settings.mediaHeight) * d) / kXpsUnitsPerInch, "the page height");
    rect = base::imaging::PixelRect{0, 0, width, height};
    Validate();
}

void RasterizationParams::SetUpCustomScaling(const PageSettings& settings)
{
    const float d = ResolutionOf(settings);
    // The smaller percentage serves both axes, which keeps the page's proportions: 50 and 80 at
    // 600 dpi rasterise at 300. A percentage of 0 or less is not caught here but by Validate, as a
    // resolution that is not positive.
    const std::int32_t scale = std::min(settings.scaleWidth, settings.scaleHeight);
    const float r = (static_cast<float>(scale) * kPercent) * d;
    rasterizingResolution = r;
    horizontalResolution = d;
    verticalResolution = d;
    // Offsets are measured at the scaled resolution, the size further down at the printer's. At 50
    // percent of 600 dpi, an offset of 25400 micrometres is 300 pixels, so media 210000 wide spans
    // 300 to 5261.
    const std::int32_t left = Round((r * ToXps(settings.offsetWidth)) / kXpsUnitsPerInch, "the left offset");
    const std::int32_t top = Round((r * ToXps(settings.offsetHeight)) / kXpsUnitsPerInch, "the top offset");
    rect.left = left;
    rect.top = top;
    rect.right = Add(left, PixelsOf(d, settings.mediaWidth, "the page width"), "the right edge");
    rect.bottom = Add(top, PixelsOf(d, settings.mediaHeight, "the page height"), "the bottom edge");
    Validate();
}

void RasterizationParams::SetUpFitScaling(const base::xps::FixedPageParams& page, const PageSettings& settings)
{
    SetUpFitScaling(page.GetPageSize(), page.GetBleedBox(), page.GetContentBox(), settings);
}

void RasterizationParams::SetUpFitScaling(const PageSize& pageSize, const PageBox& bleedBox, const PageBox& contentBox,
                                          const PageSettings& settings)
{
    const bool rotate = NeedsFeedRotation(settings);
    const float d = ResolutionOf(settings);
    horizontalResolution = d;
    verticalResolution = d;
    const std::int32_t mediaWidth = PixelsOf(d, settings.mediaWidth, "the page width");
    const std::int32_t mediaHeight = PixelsOf(d, settings.mediaHeight, "the page height");
    // Feed rotation swaps the sides of the rectangle. GetTargetBox asks the same question for
    // FitMediaToMedia, and the two answers must agree, or the page would be fitted to one
    // orientation and cut to the other.
    const std::int32_t width = rotate ? mediaHeight : mediaWidth;
    const std::int32_t height = rotate ? mediaWidth : mediaHeight;

    const PageBox source = GetSourceBox(settings, pageSize, bleedBox, contentBox);
    const PageBox target = GetTargetBox(settings);
    // The smaller ratio lets the whole source box fit: 1000 x 1000 units into 500 x 750 give
    // ratios of 0.5 and 0.75, so 600 dpi becomes 300. A source box without width has an infinite x
    // ratio, which loses to a finite y ratio.
    const float r = std::min(((target.x1 - target.x0) / (source.x1 - source.x0)) * d,
                             ((target.y1 - target.y0) / (source.y1 - source.y0)) * d);
    rasterizingResolution = r;
    // Reached by a source box empty both ways (infinite) or an empty or inverted target box (0 or
    // less). The negated comparison also catches NaN.
    if (!std::isfinite(r) || !(r > 0))
    {
        Refuse("fitting its box to the media gives the resolution " + std::to_string(r) + ".");
    }
    // The corner of the source box lands on the corner of the target box; 0.5 is taken away whatever the sign.
    const double left =
        std::trunc(double{(r * source.x0) / kXpsUnitsPerInch - (d * target.x0) / kXpsUnitsPerInch} - 0.5);
    // A target corner 24 units down at 600 dpi, with the source corner at 0, gives -150: the
    // rectangle starts 150 pixels before the page's origin, which becomes the margin. Round cannot
    // stand in here, since an exact 10 gives 9 while -10 stays -10.
    const double top =
        std::trunc(double{(r * source.y0) / kXpsUnitsPerInch - (d * target.y0) / kXpsUnitsPerInch} - 0.5);
    // Checked before the casts, because converting a double that does not fit the integer is
    // undefined.
    if (!std::isfinite(left) || !std::isfinite(top) || std::abs(left) > std::numeric_limits<std::int32_t>::max() ||
        std::abs(top) > std::numeric_limits<std::int32_t>::max())
    {
        Refuse("the corner of its fitted box is out of range.");
    }
    rect.left = static_cast<std::int32_t>(left);
    rect.top = static_cast<std::int32_t>(top);
    rect.right = Add(rect.left, width, "the right edge");
    rect.bottom = Add(rect.top, height, "the bottom edge");
    Validate();
}

PageBox RasterizationParams::GetSourceBox(const PageSettings& settings, const PageSize& pageSize,
                                          const PageBox& bleedBox, const PageBox& contentBox)
{
    switch (settings.scalingId)
    {
        case ScalingId::FitBleedToImageable:
            return bleedBox;
        case ScalingId::FitContentToImageable:
            return contentBox;
        // Both cases fit the whole page from its origin; they differ only in the target box.
        case ScalingId::FitMediaToImageable:
        case ScalingId::FitMediaToMedia:
            return PageBox{0, 0, pageSize.width, pageSize.height};
        // Any other scaling id ends the fit with an exception. By then the horizontal and vertical
        // resolutions are already set, but the rectangle is still the old one.
        default:
            base::exception::ThrowIfFailed(E_UNEXPECTED);
            return {};
    }
}

PageBox RasterizationParams::GetTargetBox(const PageSettings& settings)
{
    switch (settings.scalingId)
    {
        case ScalingId::FitBleedToImageable:
        case ScalingId::FitContentToImageable:
        case ScalingId::FitMediaToImageable:
        {
            const MicrometreRect& area = settings.imageableArea;
            // The imageable area is used as the settings give it, without the swap of sides that
            // FitMediaToMedia makes for feed rotation.
            return PageBox{ToXps(area.left), ToXps(area.top), ToXps(area.right), ToXps(area.bottom)};
        }
        case ScalingId::FitMediaToMedia:
        {
            const float width = ToXps(settings.mediaWidth);
            const float height = ToXps(settings.mediaHeight);
            return NeedsFeedRotation(settings) ? PageBox{0, 0, height, width} : PageBox{0, 0, width, height};
        }
        default:
            base::exception::ThrowIfFailed(E_UNEXPECTED);
            return {};
    }
}

void RasterizationParams::Validate() const
{
    if (!std::isfinite(rasterizingResolution) || !(rasterizingResolution > 0))
    {
        Refuse("its rasterising resolution " + std::to_string(rasterizingResolution) + " dpi is not positive.");
    }
    // The edges may lie far apart on both sides of 0, so their difference is taken in 64 bits.
    // Media so small that a side rounds to 0 pixels is refused below.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0)
    {
        Refuse("it has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ").");
    }
    // The page's size in the stream is a 32-bit count of bytes: stride times lines.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * kBytesPerPixel + kStrideAlignment - 1) /
                                 kStrideAlignment * kStrideAlignment;
    // 4961 pixels are 19844 bytes, padded to a stride of 19848; times 7016 lines that is 139253568
    // bytes, well within the limit of 4294967295.
    if (stride * static_cast<std::uint64_t>(height) > std::numeric_limits<std::uint32_t>::max())
    {
        Refuse("its " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels do not fit the 32-bit sizes of the printer stream.");
    }
}

}  // namespace teskrender

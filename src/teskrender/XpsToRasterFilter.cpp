/*
 * Turns a FixedPage into a stream of 32-bit bands for the next raster stage. The page settings are
 * first worked into a geometry, which gives the rasteriser its resolution and the splitter its
 * rectangle; the next stage is told the page's size and configuration, and then the bands are
 * drawn, whitened at the margins and passed on one by one. A refusal by the next stage comes back
 * as false, while failures of the rasterisation service are thrown. Calls must follow the order
 * document start, page, page end, document end, as they are forwarded without any check of the
 * order.
 */
#include "XpsToRasterFilter.h"

#include <atlbase.h>

#include "FixedPageParams.h"
#include "RasterizationParams.h"
#include "WhitenBandEdges.h"
#include "WicBitmapUtility.h"
#include "XpsRasterSplitter.h"
#include "exception/Check.h"
#include "rasterfilter/PageConfiguration.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"
#include "xps/printschema/PrintTicketCodes.h"

namespace teskrender
{
namespace
{

using base::exception::Fail;
using Microsoft::WRL::ComPtr;

constexpr std::uint16_t kBitsPerPixel = 32;
constexpr std::uint32_t kImageTypeBgra = 0;
constexpr std::uint32_t kBytesPerPixel = 4;
constexpr std::uint32_t kStrideAlignment = 8;  // bytes
constexpr std::uint32_t kMicrometresPerTenthMillimetre = 100;
constexpr std::uint32_t kUnitCodeTenthMillimetre = 2;

// Picks one of three ways to fill the geometry from the scaling option. Fit scaling is the one
// that also needs the page itself; an option not listed here is printed unscaled.
void SetUp(RasterizationParams& geometry, const base::xps::FixedPageParams& page, const PageSettings& settings)
{
    switch (settings.scalingId)
    {
        case ScalingId::Custom:
        case ScalingId::CustomSquare:
            geometry.SetUpCustomScaling(settings);
            break;
        case ScalingId::FitBleedToImageable:
        case ScalingId::FitContentToImageable:
        case ScalingId::FitMediaToImageable:
        case ScalingId::FitMediaToMedia:
            geometry.SetUpFitScaling(page, settings);
            break;
        default:
            geometry.SetUpUnscaled(settings);
            break;
    }
}

rasterfilter::PageConfiguration ConfigurationOf(const PageSettings& settings, std::uint32_t pageIndex, bool blankPage)
{
    using namespace base::xps::printschema;
    rasterfilter::PageConfiguration configuration;
    configuration.SetPageIndex(pageIndex);
    configuration.SetDuplexMode(static_cast<std::uint32_t>(PrintTicketDuplexCode(settings.duplexId)));
    configuration.SetBlankPage(blankPage);
    rasterfilter::MediaSizeInfo media;
    // The settings hold micrometres and the configuration wants tenths of a millimetre: 210000
    // becomes 2100. The division drops what is left over, so 215950 becomes 2159.
    media.width = static_cast<std::uint32_t>(settings.mediaWidth) / kMicrometresPerTenthMillimetre;
    media.height = static_cast<std::uint32_t>(settings.mediaHeight) / kMicrometresPerTenthMillimetre;
    media.orientationCode = static_cast<std::uint32_t>(PrintTicketOrientationCode(settings.orientationId));
    // The feed flag tells the printer that the sheet goes in turned from the way its tray list names it.
    media.feedFlag = settings.feedListed ? 0 : 1;
    media.unitCode = kUnitCodeTenthMillimetre;
    configuration.SetMediaSizeInfo(media);
    configuration.SetMediaSizeId(static_cast<std::uint32_t>(settings.mediaSizeId));
    return configuration;
}

}  // namespace

XpsToRasterFilter::XpsToRasterFilter(rasterfilter::IRasterFilter* next, IPrintPipelinePropertyBag* propertyBag,
                                     FilterLiveness& liveness)
    : m_next(next), m_liveness(&liveness)
{
    base::exception::RequireArgument(propertyBag, "pPropertyBag is null.");
    // The variant frees its value when the constructor ends; QueryInterface below takes a separate
    // reference, so the factory outlives it.
    ATL::CComVariant property;
    if (FAILED(propertyBag->GetProperty(L"MS_IXpsRasterizationFactory", &property)))
    {
        Fail<std::runtime_error>("GetProperty failed.");
    }
    // The type is tested first, because punkVal is a meaningful member of the variant's union only
    // for VT_UNKNOWN.
    if (property.vt != VT_UNKNOWN || !property.punkVal ||
        FAILED(
            property.punkVal->QueryInterface(__uuidof(IXpsRasterizationFactory), reinterpret_cast<void**>(&m_factory))))
    {
        Fail<std::runtime_error>("QueryInterface failed.");
    }
}

bool XpsToRasterFilter::StartDocument()
{
    return m_next->StartDocument();
}

bool XpsToRasterFilter::StartPageAndWriteRasterBlock(IFixedPage* page, const PageSettings& settings,
                                                     std::uint32_t pageIndex, bool blankPage)
{
    base::exception::RequireArgument(page, "pFixedPage is null.");
    const base::xps::FixedPageParams pageParams(page);
    RasterizationParams geometry;
    geometry.bandBudget = kBandBudget;
    SetUp(geometry, pageParams, settings);

    ComPtr<IXpsRasterizer> rasterizer;
    base::exception::ThrowIfFailed(m_factory->CreateRasterizer(pageParams.GetPage(), geometry.rasterizingResolution,
                                                               XPSRAS_RENDERING_MODE_ALIASED,
                                                               XPSRAS_RENDERING_MODE_ALIASED, &rasterizer));
    // Built before StartPage, so a rectangle the splitter rejects throws while the next stage has
    // not yet begun the page. The liveness object goes along as the callback handed to the
    // rasteriser with each band.
    base::imaging::XpsRasterSplitter splitter(rasterizer.Get(), geometry.rect, geometry.bandBudget, m_liveness.Get());

    // The geometry has checked that these fit 32 bits.
    const auto width = static_cast<std::uint32_t>(geometry.rect.right - geometry.rect.left);
    const auto height = static_cast<std::uint32_t>(geometry.rect.bottom - geometry.rect.top);
    // Rounds the line up to a multiple of 8 bytes. 4959 pixels take 19836 bytes and become 19840;
    // 4960 pixels take 19840 and stay so. With 4-byte pixels, an odd width therefore gets 4 bytes
    // of padding.
    const std::uint32_t stride = (width * kBytesPerPixel + kStrideAlignment - 1) / kStrideAlignment * kStrideAlignment;
    const base::imaging::RasterInformation information(width, height, stride, kBitsPerPixel, kImageTypeBgra,
                                                       base::imaging::CompressType::None, stride * height);
    // The blank flag is only reported to the next stage; a blank page is still rasterised and sent
    // like any other.
    const rasterfilter::PageConfiguration configuration = ConfigurationOf(settings, pageIndex, blankPage);
    // Asked before the first band is drawn, so a refused page costs no rasterising.
    if (!m_next->StartPage(information, configuration))
    {
        return false;
    }

    // Counts lines from the top of the rectangle, whatever its top coordinate is, which is how the
    // margin painting expects it.
    std::uint32_t firstLine = 0;
    for (ComPtr<IWICBitmap> band; splitter.Next(band);)
    {
        // The lock lives for one turn of the loop. It keeps the pixels valid while the next stage
        // rewrites them, and it is released before the splitter is asked for another band.
        base::imaging::LockedBitmap locked = base::imaging::WicBitmapUtility::LockBitmap(band.Get());
        base::imaging::WhitenBandEdges(locked, height, firstLine, geometry.horizontalResolution,
                                       geometry.verticalResolution);
        // Must come after the painting, which needs the line this band starts at: with bands of
        // 1691 lines it sees 0, 1691, 3382 and so on.
        firstLine += locked.height;
        // The band is the service's bitmap, locked for writing and drawn afresh for every band, and nothing here
        // reads it after the chain: it is lent to the chain for rewriting.
        base::imaging::RasterImage image;
        // The band goes out with the stride and size that its lock reports, not with the values
        // computed for the page.
        image.SetWritable(locked.width, locked.height, locked.stride, kBitsPerPixel, kImageTypeBgra,
                          base::imaging::CompressType::None, locked.data, locked.bufferSize);
        if (!m_next->WriteRasterBlock(image))
        {
            return false;
        }
    }
    return true;
}

// Reduces the ticket to the settings used here and goes on with the overload above, so both ways
// in produce the same bands.
bool XpsToRasterFilter::StartPageAndWriteRasterBlock(IFixedPage* page, const PrintTicketParams& params,
                                                     std::uint32_t pageIndex, bool blankPage)
{
    return StartPageAndWriteRasterBlock(page, ReadPageSettings(params), pageIndex, blankPage);
}

bool XpsToRasterFilter::EndPage()
{
    return m_next->EndPage();
}

bool XpsToRasterFilter::EndDocument()
{
    return m_next->EndDocument();
}

}  // namespace teskrender

// The page geometry of the rasterisation stage: set-ups, refusals, bands and the white margin.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrintTicketParams.h"
#include "RasterizationParams.h"
#include "WhitenBandEdges.h"
#include "XpsRasterSplitter.h"
#include "exception/Exceptions.h"

namespace
{

using base::imaging::PixelRect;
using teskrender::PageSettings;
using teskrender::RasterizationParams;

constexpr std::int32_t kA4Width = 210000;   // micrometres
constexpr std::int32_t kA4Height = 297000;  // micrometres
// 32 MiB. At 4 bytes a pixel that is 8388608 pixels a band, the number the band heights below
// follow from.
constexpr std::uint32_t kBandBudget = 0x2000000;

PageSettings A4(std::int32_t dpi, std::int32_t scalingId)
{
    PageSettings settings;
    settings.resolutionX = dpi;
    settings.resolutionY = dpi;
    settings.mediaWidth = kA4Width;
    settings.mediaHeight = kA4Height;
    settings.scalingId = scalingId;
    return settings;
}

// An A4 page as the XPS page sees it: 793.7 x 1122.5 units.
const base::xps::PageSize kA4Page{793.7008f, 1122.5197f};
// The A4 sides in units of 1/96 inch: 210 / 25.4 * 96 = 793.7.
const base::xps::PageBox kA4Box{0, 0, 793.7008f, 1122.5197f};

void ExpectRect(const RasterizationParams& params, PixelRect expected)
{
    EXPECT_EQ(params.rect.left, expected.left);
    EXPECT_EQ(params.rect.top, expected.top);
    EXPECT_EQ(params.rect.right, expected.right);
    EXPECT_EQ(params.rect.bottom, expected.bottom);
}

TEST(RasterizationParams, UnscaledCutsTheMediaAtThePrinterResolution)
{
    // Micrometres / 25400 * dpi, rounded to the nearest pixel: at 600 dpi 4960.6 gives 4961 and
    // 7015.7 gives 7016; at 300 dpi 2480.3 goes down to 2480.
    const struct
    {
        std::int32_t dpi = 0;
        PixelRect rect;
    } kCases[] = {{600, {0, 0, 4961, 7016}}, {300, {0, 0, 2480, 3508}}, {1200, {0, 0, 9921, 14031}}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.dpi);
        RasterizationParams params;
        params.SetUpUnscaled(A4(c.dpi, 6));
        EXPECT_EQ(params.rasterizingResolution, float(c.dpi));
        EXPECT_EQ(params.horizontalResolution, float(c.dpi));
        ExpectRect(params, c.rect);
    }
}

TEST(RasterizationParams, TheLargerResolutionWins)
{
    // resolutionY stays 600, yet the vertical resolution comes out as 1200 too: one value serves
    // both axes.
    PageSettings settings = A4(600, 6);
    settings.resolutionX = 1200;
    RasterizationParams params;
    params.SetUpUnscaled(settings);
    EXPECT_EQ(params.rasterizingResolution, 1200.0f);
    EXPECT_EQ(params.verticalResolution, 1200.0f);
}

TEST(RasterizationParams, CustomScalingDrawsAtTheSmallerScaleAndMovesTheWindow)
{
    PageSettings settings = A4(600, teskrender::ScalingId::Custom);
    // The smaller scale counts for drawing: 50 % of 600 dpi is 300, while the printer resolution
    // stays 600.
    settings.scaleWidth = 50;
    settings.scaleHeight = 80;
    // At 300 dpi the offsets are -25400 / 25400 * 300 = -300 and 12700 / 25400 * 300 = 150 pixels.
    settings.offsetWidth = -25400;  // one inch to the left
    settings.offsetHeight = 12700;
    RasterizationParams params;
    params.SetUpCustomScaling(settings);
    EXPECT_EQ(params.rasterizingResolution, 300.0f);
    EXPECT_EQ(params.horizontalResolution, 600.0f);
    // The offsets are pixels of the scaled page; the window keeps the media's size at the printer resolution.
    ExpectRect(params, {-300, 150, -300 + 4961, 150 + 7016});
}

TEST(RasterizationParams, FitScaling)
{
    using teskrender::ScalingId;
    const struct
    {
        const char* name = nullptr;
        std::int32_t scalingId = 0;
        teskrender::MicrometreRect imageable;
        bool feedListed = false;
        float resolution = 0;
        PixelRect rect;
    } kCases[] = {
        // The page is the media: drawn as it is, truncate(-0.5) is 0.
        {"media to media", ScalingId::FitMediaToMedia, {}, false, 600.0f, {0, 0, 4961, 7016}},
        // The corner lands 4 mm in: -94.488 before the half pixel goes, -94 after.
        {"media to imageable",
         ScalingId::FitMediaToImageable,
         {4000, 4000, 206000, 293000},
         false,
         0,
         {-94, -94, -94 + 4961, -94 + 7016}},
        // A tray that feeds the sheet turned: the raster page is turned with it.
        {"turned media to media", ScalingId::FitMediaToMedia, {}, true, 0, {0, 0, 7016, 4961}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        PageSettings settings = A4(600, c.scalingId);
        settings.imageableArea = c.imageable;
        settings.feedListed = c.feedListed;
        RasterizationParams params;
        params.SetUpFitScaling(kA4Page, kA4Box, kA4Box, settings);
        if (c.resolution > 0)
        {
            EXPECT_NEAR(params.rasterizingResolution, c.resolution, 0.01);
        }
        ExpectRect(params, c.rect);
    }
}

TEST(RasterizationParams, FitToImageableShrinksToTheSmallerRatio)
{
    PageSettings settings = A4(600, teskrender::ScalingId::FitMediaToImageable);
    // Equal margins take a larger share of the shorter side: 201534 / 210000 = 0.960 against
    // 288534 / 297000 = 0.971 of the height, so about 575.8 dpi come out.
    settings.imageableArea = {4233, 4233, kA4Width - 4233, kA4Height - 4233};
    RasterizationParams params;
    params.SetUpFitScaling(kA4Page, kA4Box, kA4Box, settings);
    // The width is the tighter: (210 - 8.466) / 210 of 600 dpi.
    EXPECT_NEAR(params.rasterizingResolution, 600.0 * (kA4Width - 2 * 4233) / kA4Width, 0.01);
}

TEST(RasterizationParams, FitWithAnotherScalingIsUnexpected)
{
    RasterizationParams params;
    // Caught by hand, because EXPECT_THROW checks the type but not the HRESULT inside.
    try
    {
        params.SetUpFitScaling(kA4Page, kA4Box, kA4Box, A4(600, 6));
        FAIL() << "no error";
    }
    catch (const base::exception::HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), E_UNEXPECTED);
    }
}

// A page that cannot be rasterised is refused by its geometry, before a rasteriser or a band exists.
TEST(RasterizationParams, RefusesEmptyEndlessAndOversizedPages)
{
    using teskrender::ScalingId;
    // The cause is a part of the message that tells one refusal from another. A resolution of
    // 2000000000 makes a width of about 16.5 billion pixels, beyond 32-bit coordinates. At 9000
    // dpi the sides still fit, 74409 x 105236, but at 4 bytes a pixel the page needs about 31
    // billion bytes, beyond a 32-bit size.
    const struct
    {
        const char* name = nullptr;
        PageSettings settings;
        const char* cause = nullptr;
    } kCases[] = {
        {"zero media",
         []
         {
             // The lambda is called on the spot, so one table row can hold changed settings.
             auto s = A4(600, 6);
             s.mediaWidth = 0;
             s.mediaHeight = 0;
             return s;
         }(),
         "no pixels"},
        {"zero height",
         []
         {
             auto s = A4(600, 6);
             s.mediaHeight = 0;
             return s;
         }(),
         "no pixels"},
        {"negative media",
         []
         {
             auto s = A4(600, 6);
             // A negative width puts the right side left of the left one, so the page is as empty
             // as with 0.
             s.mediaWidth = -210000;
             return s;
         }(),
         "no pixels"},
        {"zero resolution", A4(0, 6), "not positive"},
        {"negative resolution", A4(-600, 6), "not positive"},
        {"absurd resolution", A4(2000000000, 6), "out of range"},
        {"too many bytes", A4(9000, 6), "32-bit sizes"},
        {"scale of 0",
         []
         {
             // The scales keep their default of 0, so the drawing resolution becomes 600 * 0.
             auto s = A4(600, ScalingId::Custom);
             return s;
         }(),
         "not positive"},
        {"negative scale",
         []
         {
             auto s = A4(600, ScalingId::CustomSquare);
             s.scaleWidth = s.scaleHeight = -10;
             return s;
         }(),
         "not positive"},
        {"no imageable area", A4(600, ScalingId::FitMediaToImageable), "resolution"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RasterizationParams params;
        try
        {
            // The scaling id chooses the set-up, since SetUpFitScaling throws for an id that is no
            // fit; 6 falls to the unscaled one.
            switch (c.settings.scalingId)
            {
                case ScalingId::Custom:
                case ScalingId::CustomSquare:
                    params.SetUpCustomScaling(c.settings);
                    break;
                case ScalingId::FitMediaToImageable:
                    params.SetUpFitScaling(kA4Page, kA4Box, kA4Box, c.settings);
                    break;
                default:
                    params.SetUpUnscaled(c.settings);
                    break;
            }
            FAIL() << "accepted";
        }
        catch (const std::runtime_error& error)
        {
            const std::string message = error.what();
            EXPECT_NE(message.find("The page cannot be rasterised"), std::string::npos) << message;
            // The cause must match too, or a page refused for another reason would pass.
            EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        }
    }
}

TEST(RasterizationParams, RefusesAnEmptySourceBox)
{
    PageSettings settings = A4(600, teskrender::ScalingId::FitContentToImageable);
    settings.imageableArea = {4000, 4000, 206000, 293000};
    // Left equals right and top equals bottom, so there is no extent to derive a scale from.
    const base::xps::PageBox empty{10, 10, 10, 10};
    RasterizationParams params;
    EXPECT_THROW(params.SetUpFitScaling(kA4Page, kA4Box, empty, settings), std::runtime_error);
}

TEST(PageSettings, ReadFromTheTicketParameters)
{
    // Before any ticket: A4 at 600 dpi, fitted media to media, portrait, one-sided, automatic tray.
    const teskrender::PrintTicketParams params;
    const PageSettings settings = teskrender::ReadPageSettings(params);
    EXPECT_EQ(settings.resolutionX, 600);
    EXPECT_EQ(settings.resolutionY, 600);
    EXPECT_EQ(settings.mediaWidth, kA4Width);
    EXPECT_EQ(settings.mediaHeight, kA4Height);
    EXPECT_EQ(settings.mediaSizeId, 9);
    EXPECT_EQ(settings.scalingId, teskrender::ScalingId::FitMediaToMedia);
    EXPECT_EQ(settings.duplexId, 0);
    EXPECT_EQ(settings.orientationId, 1);
    EXPECT_EQ(settings.imageableArea.right, 0);
    EXPECT_FALSE(settings.feedListed);
}

// A rasteriser that is never asked to draw: the band arithmetic alone.
class IdleRasterizer final : public IXpsRasterizer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the count is a constant and Release must not
    // delete.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE RasterizeRect(INT, INT, INT, INT, IXpsRasterizerNotificationCallback*,
                                            IWICBitmap**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) override
    {
        minimalLineWidth = width;
        return S_OK;
    }
    // Stays 0 until the splitter sets a width, which tells whether a constructor got that far.
    INT minimalLineWidth = 0;
};

// Walks the bands as a caller would, by index from 0 until HasNext says no, so the result also
// checks where the walk ends.
std::vector<PixelRect> Bands(const base::imaging::XpsRasterSplitter& splitter)
{
    std::vector<PixelRect> bands;
    for (std::uint32_t i = 0; splitter.HasNext(i, splitter.GetBandHeight()); ++i)
    {
        bands.push_back(splitter.GetBandRect(i, splitter.GetBandHeight()));
    }
    return bands;
}

TEST(XpsRasterSplitter, A4At600DpiTakesFiveBands)
{
    IdleRasterizer rasterizer;
    base::imaging::XpsRasterSplitter splitter(&rasterizer, {0, 0, 4961, 7016}, kBandBudget, nullptr);
    EXPECT_EQ(rasterizer.minimalLineWidth, 1);
    // A line takes 4961 * 4 = 19844 bytes and 33554432 / 19844 = 1690.9, rounded down so that the
    // band stays within the budget.
    EXPECT_EQ(splitter.GetBandHeight(), 1690u);
    const std::vector<PixelRect> bands = Bands(splitter);
    ASSERT_EQ(bands.size(), 5u);
    // Four full bands end at 6760; the fifth holds the remaining 7016 - 6760 = 256 lines.
    const std::int32_t kTops[] = {0, 1690, 3380, 5070, 6760};
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        EXPECT_EQ(bands[i].top, kTops[i]);
        EXPECT_EQ(bands[i].left, 0);
        EXPECT_EQ(bands[i].right, 4961);
    }
    EXPECT_EQ(bands.back().bottom, 7016);
    EXPECT_THROW(splitter.GetBandRect(5, 1690), std::out_of_range);
}

TEST(XpsRasterSplitter, AnExactMultipleGetsNoEmptyBandAndAnOffsetPageKeepsItsTop)
{
    IdleRasterizer rasterizer;
    // 1024 pixels a line: 8192 lines a band.
    base::imaging::XpsRasterSplitter exact(&rasterizer, {0, 0, 1024, 16384}, kBandBudget, nullptr);
    const std::vector<PixelRect> bands = Bands(exact);
    // 16384 is 2 * 8192 exactly; a third band would start at the bottom and hold no line.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].top, 8192);
    EXPECT_EQ(bands[1].bottom, 16384);

    // From -94 to 930 is 1024 pixels again, so the band height is 8192. Band tops count from the
    // page's own top: the second starts at 8098 and holds the last 902 lines.
    base::imaging::XpsRasterSplitter offset(&rasterizer, {-94, -94, 930, 9000}, kBandBudget, nullptr);
    const std::vector<PixelRect> moved = Bands(offset);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].top, -94);
    EXPECT_EQ(moved[1].top, -94 + 8192);
    EXPECT_EQ(moved[1].bottom, 9000);
}

TEST(XpsRasterSplitter, RefusesAPageWithoutWidthOrTooWideForABand)
{
    IdleRasterizer rasterizer;
    EXPECT_THROW(base::imaging::XpsRasterSplitter(&rasterizer, {0, 0, 0, 100}, kBandBudget, nullptr),
                 std::invalid_argument);
    // One pixel more than the budget allows: 8388609 * 4 is 33554436 bytes, so not even one line
    // fits.
    EXPECT_THROW(base::imaging::XpsRasterSplitter(&rasterizer, {0, 0, 8388609, 1}, kBandBudget, nullptr),
                 std::invalid_argument);
    // Both were refused before the rasteriser was touched.
    EXPECT_EQ(rasterizer.minimalLineWidth, 0);
}

// A band in plain memory, 0 in every byte; the lock is not needed to paint.
struct Band
{
    // Starts at 0 so that painted pixels stand out. locked.data points into pixels, so a copy of a
    // Band would still show the first one's memory.
    Band(std::uint32_t width, std::uint32_t height) : pixels(std::size_t{width} * height * 4, 0)
    {
        locked.width = width;
        locked.height = height;
        locked.stride = width * 4;
        locked.bufferSize = static_cast<std::uint32_t>(pixels.size());
        locked.data = pixels.data();
    }
    bool White(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint8_t* pixel = pixels.data() + std::size_t{y} * locked.stride + std::size_t{x} * 4;
        // All four bytes count, the fourth included, so a pixel with white colour and 0 in the
        // last byte is not white here.
        return pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF && pixel[3] == 0xFF;
    }
    // White lines at the top of the band, counted down the middle column.
    std::uint32_t WhiteLinesFromTop() const
    {
        // The middle column keeps clear of the side margins: with 200 columns and margins of 97
        // the columns 97 to 102 stay free, and 100 is among them.
        std::uint32_t y = 0;
        while (y < locked.height && White(locked.width / 2, y))
        {
            ++y;
        }
        return y;
    }
    std::uint32_t WhiteLinesFromBottom() const
    {
        std::uint32_t n = 0;
        while (n < locked.height && White(locked.width / 2, locked.height - 1 - n))
        {
            ++n;
        }
        return n;
    }

    std::vector<std::uint8_t> pixels;
    base::imaging::LockedBitmap locked;
};

TEST(WhitenBandEdges, TheMarginIsFourPointOneMillimetres)
{
    // 4.1 / 25.4 * 600 = 96.9, rounded to 97; 1200 dpi gives 193.7 and 300 dpi 48.4.
    EXPECT_EQ(base::imaging::WhiteEdgePixels(600), 97u);
    EXPECT_EQ(base::imaging::WhiteEdgePixels(1200), 194u);
    EXPECT_EQ(base::imaging::WhiteEdgePixels(300), 48u);
}

TEST(WhitenBandEdges, PaintsEachSideOnceAcrossTheBands)
{
    // A 600 dpi page of 1000 lines in bands of 400, 400 and 200: the left and right columns in every band, the top
    // in the first only, the bottom in the last.
    const std::uint32_t kPageHeight = 1000;
    const std::uint32_t kBandLines[] = {400, 400, 200};
    // The page line at which the band starts; the painter needs it to know whether the band
    // touches the top or the bottom.
    std::uint32_t first = 0;
    for (std::uint32_t lines : kBandLines)
    {
        SCOPED_TRACE(first);
        Band band(300, lines);
        base::imaging::WhitenBandEdges(band.locked, kPageHeight, first, 600, 600);
        EXPECT_EQ(band.WhiteLinesFromTop(), first == 0 ? 97u : 0u);
        EXPECT_EQ(band.WhiteLinesFromBottom(), first + lines == kPageHeight ? 97u : 0u);
        const std::uint32_t y = lines / 2;
        EXPECT_TRUE(band.White(0, y));
        EXPECT_TRUE(band.White(96, y));
        EXPECT_FALSE(band.White(97, y));
        // Right margin: the columns 203 to 299, which are 97, with 202 still unpainted.
        EXPECT_FALSE(band.White(300 - 98, y));
        EXPECT_TRUE(band.White(300 - 97, y));
        EXPECT_TRUE(band.White(299, y));
        first += lines;
    }
}

TEST(WhitenBandEdges, TheBottomMarginSplitBetweenTwoBands)
{
    // Page of 1000 lines: the last 97 begin at 903, inside the band 0-949; the band 950-999 is all margin.
    Band upper(200, 950);
    base::imaging::WhitenBandEdges(upper.locked, 1000, 0, 600, 600);
    // 47 lines here and 50 in the lower band make up the 97.
    EXPECT_EQ(upper.WhiteLinesFromBottom(), 950u - 903u);
    EXPECT_FALSE(upper.White(100, 902));

    Band lower(200, 50);
    base::imaging::WhitenBandEdges(lower.locked, 1000, 950, 600, 600);
    EXPECT_EQ(lower.WhiteLinesFromTop(), 50u);
}

TEST(WhitenBandEdges, FillsClipToTheBand)
{
    // A rectangle that starts above or left of the band is moved in, keeping its size, and cut at the far edges.
    Band band(10, 4);
    // Moved to (0, 0) with its 8 x 6 size, it covers columns 0 to 7 and is cut at 4 lines. Clipped
    // in place it would reach column 2 only.
    base::imaging::WicBitmapUtility::FillWhite(band.locked, -5, -5, 8, 6);
    EXPECT_TRUE(band.White(7, 3));
    EXPECT_FALSE(band.White(8, 0));
    base::imaging::WicBitmapUtility::FillWhite(band.locked, 8, 3, 100, 100);
    EXPECT_TRUE(band.White(9, 3));
    EXPECT_FALSE(band.White(9, 2));
    // Columns wider than the band paint nothing.
    Band narrow(10, 2);
    // 11 exceeds the width of 10 and paints nothing; 10 equals it and fills the band.
    base::imaging::WicBitmapUtility::FillWhiteColumns(narrow.locked, 11);
    EXPECT_FALSE(narrow.White(0, 0));
    base::imaging::WicBitmapUtility::FillWhiteColumns(narrow.locked, 10);
    EXPECT_TRUE(narrow.White(5, 1));
}

}  // namespace

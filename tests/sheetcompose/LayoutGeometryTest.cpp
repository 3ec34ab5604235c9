#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "BookletLayoutManager.h"
#include "BookletUtility.h"
#include "PosterLayoutManager.h"
#include "PosterLayouts.h"
#include "PosterSaxHandler.h"
#include "PosterUtility.h"
#include "xps/pagerewrite/PageTransform.h"
#include "xps/pagerewrite/SafeGdiplus.h"

namespace
{

using base::xps::sheet::Rect;
using namespace sheetcompose;

std::string Transform(ILayoutManager& manager, int index, const Rect& area, const Rect& page)
{
    base::utility::SafeGdiplus gdiplus;
    base::utility::Matrix matrix;
    manager.PlacePage(index, area, page, matrix);
    std::wstring text = base::xps::FormatRenderTransform(matrix);
    return std::string(text.begin(), text.end());
}

TEST(Booklet, EntriesFoldIntoReadingOrder)
{
    const struct
    {
        std::size_t entries;
        std::vector<std::size_t> order;
    } kCases[] = {
        {4, {0, 3, 2, 1}},
        {8, {0, 7, 6, 1, 2, 5, 4, 3}},
        {12, {0, 11, 10, 1, 2, 9, 8, 3, 4, 7, 6, 5}},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(BookletUtility::Reorder(c.entries), c.order) << c.entries;
    }
}

TEST(Booklet, CellsAreTheSheetsHalvesInBindingOrder)
{
    // A4 with margins of 16 all round.
    const Rect area{16, 16, 777.70f, 1106.52f};
    const std::vector<Rect> leftTop = BookletUtility::CalculateCells(area, true);
    ASSERT_EQ(leftTop.size(), 2u);
    EXPECT_EQ(leftTop[0], (Rect{0, 0, 793.70f, 561.26f}));
    EXPECT_EQ(leftTop[1], (Rect{0, 561.26f, 793.70f, 1122.52f}));
    const std::vector<Rect> rightBottom = BookletUtility::CalculateCells(area, false);
    EXPECT_EQ(rightBottom[0], leftTop[1]);
    EXPECT_EQ(rightBottom[1], leftTop[0]);
}

TEST(Booklet, PagesTurnToLieAlongTheirHalf)
{
    const Rect area{16, 16, 777.70f, 1106.52f};
    const Rect portrait{0, 0, 816, 1056};
    const Rect landscape{0, 0, 1056, 816};
    {
        // Portrait pages take a quarter turn (top edge to the left) into their half, at 561.26 / 816.
        BookletLayoutManager manager(true);
        EXPECT_EQ(Transform(manager, 0, area, portrait),
                  "RenderTransform=\"0.0000,-0.6878,0.6878,0.0000,0.00,561.26\"");
        EXPECT_EQ(Transform(manager, 1, area, portrait),
                  "RenderTransform=\"0.0000,-0.6878,0.6878,0.0000,0.00,1122.52\"");
    }
    {
        // A landscape first page is only scaled, at 561.26 / 816.
        BookletLayoutManager manager(true);
        EXPECT_EQ(Transform(manager, 0, area, landscape), "RenderTransform=\"0.6878,0.0000,0.0000,0.6878,0.00,0.00\"");
        EXPECT_EQ(manager.GetAngle(), 0.0f);
    }
    {
        // After a portrait first page, a landscape page in the second cell is turned round.
        BookletLayoutManager manager(true);
        Transform(manager, 0, area, portrait);
        EXPECT_EQ(Transform(manager, 1, area, landscape),
                  "RenderTransform=\"-0.6878,0.0000,0.0000,-0.6878,726.34,1122.52\"");
    }
    {
        BookletLayoutManager manager(true);
        EXPECT_THROW(Transform(manager, 0, area, Rect{0, 0, 0, 0}), std::runtime_error);
        EXPECT_THROW(Transform(manager, 2, area, portrait), std::logic_error);
    }
}

TEST(Poster, RegisteredGrids)
{
    EXPECT_EQ(PosterLayouts::Find(4).columns, 2);
    EXPECT_EQ(PosterLayouts::Find(9).rows, 3);
    EXPECT_EQ(PosterLayouts::Find(16).columns, 4);
    EXPECT_THROW(PosterLayouts::Find(6), std::logic_error);
}

TEST(Poster, TilesComeRowByRowOrColumnByColumnFromTheBottom)
{
    const Rect page{0, 0, 200, 100};
    const Rect tl{0, 0, 100, 50};
    const Rect tr{100, 0, 200, 50};
    const Rect bl{0, 50, 100, 100};
    const Rect br{100, 50, 200, 100};
    EXPECT_EQ(PosterUtility::CalculateTiles(page, 2, 2, false), (std::vector<Rect>{tl, tr, bl, br}));
    EXPECT_EQ(PosterUtility::CalculateTiles(page, 2, 2, true), (std::vector<Rect>{bl, tl, br, tr}));
}

TEST(Poster, TileFillsTheImageableArea)
{
    // The page is the sheet (Letter), with margins of 16 all round: every tile is scaled by the grid's size and
    // its corner brought to the area's corner.
    const Rect area{16, 16, 800, 1040};
    const Rect page{0, 0, 816, 1056};
    PosterLayoutManager twoByTwo(PosterLayouts::Find(4), false);
    const char* kTwoByTwo[] = {
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-16.00,-16.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-800.00,-16.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-16.00,-1040.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-800.00,-1040.00\"",
    };
    for (int tile = 0; tile < 4; ++tile)
    {
        EXPECT_EQ(Transform(twoByTwo, tile, area, page), kTwoByTwo[tile]) << tile;
    }
    PosterLayoutManager threeByThree(PosterLayouts::Find(9), false);
    EXPECT_EQ(Transform(threeByThree, 8, area, page),
              "RenderTransform=\"3.0000,0.0000,0.0000,3.0000,-1600.00,-2080.00\"");
    EXPECT_EQ(twoByTwo.GetClipRect(area, page), area);
    EXPECT_THROW(Transform(twoByTwo, 4, area, page), std::logic_error);
    // A page no larger than its margins has nothing to tile.
    for (const Rect& sizeless : {Rect{0, 0, 0, 0}, Rect{0, 0, 32, 32}, Rect{0, 0, 816, 32}})
    {
        EXPECT_THROW(Transform(twoByTwo, 0, area, sizeless), std::runtime_error);
    }
}

TEST(Poster, ATileLyingTheOtherWayIsTurnedAndStillFillsTheArea)
{
    // A landscape page on portrait media: each 2 x 2 tile is landscape, the area portrait.
    const Rect area{16, 16, 800, 1040};
    const Rect page{0, 0, 1056, 816};
    PosterLayoutManager manager(PosterLayouts::Find(4), false);
    base::utility::SafeGdiplus gdiplus;
    for (int tile = 0; tile < 4; ++tile)
    {
        base::utility::Matrix matrix;
        manager.PlacePage(tile, area, page, matrix);
        const Rect region = manager.GetTile(tile, area, page);
        std::array<base::utility::MatrixPoint, 2> corners{{{region.left, region.top}, {region.right, region.bottom}}};
        matrix.TransformPoints(corners.data(), 2);
        const float left = std::min(corners[0].x, corners[1].x);
        const float top = std::min(corners[0].y, corners[1].y);
        const float right = std::max(corners[0].x, corners[1].x);
        const float bottom = std::max(corners[0].y, corners[1].y);
        // The whole tile lands inside the area, touching its left and top edges.
        EXPECT_NEAR(left, area.left, 0.01) << tile;
        EXPECT_NEAR(top, area.top, 0.01) << tile;
        EXPECT_LE(right, area.right + 0.01) << tile;
        EXPECT_LE(bottom, area.bottom + 0.01) << tile;
        EXPECT_TRUE(std::abs(right - area.right) < 0.01 || std::abs(bottom - area.bottom) < 0.01) << tile;
    }
    EXPECT_EQ(manager.GetClipRect(area, page), area);
}

TEST(Poster, APageTurnedToTheSheetUnderALandscapeTicketIsOnlyScaled)
{
    // A landscape ticket states the area landscape; the page was turned to the portrait sheet before it came.
    // The tiles fill the sheet's area unturned, and come column by column from the bottom left, which is the
    // reading order of the page before it was turned.
    const Rect landscapeArea{16, 16, 1040, 800};
    const Rect page{0, 0, 816, 1056};
    PosterLayoutManager manager(PosterLayouts::Find(4), false);
    const char* kTiles[] = {
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-16.00,-1040.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-16.00,-16.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-800.00,-1040.00\"",
        "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-800.00,-16.00\"",
    };
    for (int tile = 0; tile < 4; ++tile)
    {
        EXPECT_EQ(Transform(manager, tile, landscapeArea, page), kTiles[tile]) << tile;
    }
    EXPECT_EQ(manager.GetClipRect(landscapeArea, page), (Rect{16, 16, 800, 1040}));
}

TEST(Poster, MarksAndClip)
{
    const Rect clip{-0.0004f, 16, 800, 1040};
    EXPECT_EQ(PosterSaxHandler::FormatClipCanvas(clip),
              L"Canvas Clip=\"M 0.00,16.00 L 800.00,16.00 800.00,1040.00 0.00,1040.00 0.00,16.00\"");
    EXPECT_EQ(PosterSaxHandler::FormatCropLines(clip),
              L"Path Data=\"F1 M 0.00,16.00 L 39.00,16.00 M 381.00,16.00 L 419.00,16.00 M 800.00,16.00 L 761.00,16.00"
              L" M 800.00,16.00 L 800.00,55.00 M 800.00,509.00 L 800.00,547.00 M 800.00,1040.00 L 800.00,1001.00"
              L" M 800.00,1040.00 L 761.00,1040.00 M 419.00,1040.00 L 381.00,1040.00 M 0.00,1040.00 L 39.00,1040.00"
              L" M 0.00,1040.00 L 0.00,1001.00 M 0.00,547.00 L 0.00,509.00 M 0.00,16.00 L 0.00,55.00\"");
}

}  // namespace

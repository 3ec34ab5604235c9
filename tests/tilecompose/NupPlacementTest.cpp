// Where pages land on a sheet: the turn of the reading order, the quarter turns, the scale and the offsets, as
// the RenderTransform text gives them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "NupBorder.h"
#include "NupLayouts.h"
#include "NupPlacement.h"
#include "xps/pagerewrite/Matrix.h"
#include "xps/pagerewrite/PageTransform.h"
#include "xps/pagerewrite/SafeGdiplus.h"

namespace
{

using tilecompose::NupLayouts;
using tilecompose::NupPlacement;
using tilecompose::Rect;

std::wstring Transform(const std::wstring& values)
{
    return L"RenderTransform=\"" + values + L"\"";
}

class NupPlacementTest : public testing::Test
{
protected:
    // Places pages of the given sizes one after another on one sheet; the transforms and cells in order.
    void Place(std::uint16_t pagesPerSheet, std::int32_t order, const Rect& imageable, const std::vector<Rect>& pages)
    {
        NupPlacement placement(order, NupLayouts::Find(pagesPerSheet));
        for (std::size_t index = 0; index < pages.size(); ++index)
        {
            base::utility::Matrix matrix;
            cells.push_back(placement.SetTransform(static_cast<std::int32_t>(index), imageable, pages[index], matrix));
            transforms.push_back(base::xps::FormatRenderTransform(matrix));
        }
        finalOrder = placement.GetOrder();
        finalAngle = placement.GetAngle();
    }

    base::utility::SafeGdiplus m_gdiplus;
    std::vector<Rect> cells;
    std::vector<std::wstring> transforms;
    std::int32_t finalOrder = -1;
    float finalAngle = -1;
};

TEST_F(NupPlacementTest, TwoPortraitPagesTurnTheOrderAndTakeAQuarterTurn)
{
    const Rect letter{0, 0, 816, 1056};
    Place(2, 2, Rect{0, 0, 800, 1120}, {letter, letter});
    EXPECT_EQ(finalOrder, 7);
    EXPECT_EQ(finalAngle, 180);
    EXPECT_EQ(cells, (std::vector<Rect>{{0, 560, 800, 1120}, {0, 0, 800, 560}}));
    EXPECT_EQ(transforms[0], Transform(L"0.0000,-0.6863,0.6863,0.0000,0.00,1120.00"));
    EXPECT_EQ(transforms[1], Transform(L"0.0000,-0.6863,0.6863,0.0000,0.00,560.00"));
}

TEST_F(NupPlacementTest, FourPagesFillTheGridAtHalfSizeWithTheirMarginsCut)
{
    const Rect letter{0, 0, 816, 1056};
    Place(4, 2, Rect{16, 16, 800, 1104}, {letter, letter, letter, letter});
    EXPECT_EQ(finalOrder, 2);
    const wchar_t* kExpected[] = {
        L"0.5000,0.0000,0.0000,0.5000,8.00,8.00",
        L"0.5000,0.0000,0.0000,0.5000,400.00,8.00",
        L"0.5000,0.0000,0.0000,0.5000,8.00,552.00",
        L"0.5000,0.0000,0.0000,0.5000,400.00,552.00",
    };
    for (std::size_t page = 0; page < 4; ++page)
    {
        EXPECT_EQ(transforms[page], Transform(kExpected[page])) << page;
    }
    EXPECT_EQ(tilecompose::FormatBorderPath(cells[0]),
              L"Path Data=\"F1 M 16.00,16.00 L 408.00,16.00 408.00,560.00 16.00,560.00 16.00,16.00\"");
}

TEST_F(NupPlacementTest, ASmallLandscapePageIsEnlargedToItsCell)
{
    Place(2, 2, Rect{16, 16, 800, 1104}, {Rect{0, 0, 200, 150}});
    EXPECT_EQ(finalOrder, 2);
    EXPECT_EQ(transforms[0], Transform(L"4.6102,0.0000,0.0000,4.6102,-57.76,-57.76"));
}

TEST_F(NupPlacementTest, AWideImageableAreaIsGriddedTurnedBack)
{
    const Rect letter{0, 0, 816, 1056};
    Place(2, 2, Rect{16, 16, 1104, 800}, {letter, letter});
    EXPECT_EQ(cells, (std::vector<Rect>{{16, 16, 800, 560}, {16, 560, 800, 1104}}));
    // A quarter turn of 90 degrees: the page's top edge goes to the right.
    EXPECT_EQ(transforms[0], Transform(L"0.0000,0.6939,-0.6939,0.0000,737.63,4.90"));
}

TEST_F(NupPlacementTest, TheSingleColumnOrdersFillTheFirstColumnThenTheNext)
{
    // Portrait pages on a portrait area of 2 by 2 cells: no turn, so the first column is read down (0) or up (1)
    // and the second column the same way. 2 and 6 per sheet turn the order, which swaps the two.
    const Rect letter{0, 0, 816, 1056};
    const Rect area{16, 16, 800, 1104};
    const Rect topLeft{16, 16, 408, 560};
    const Rect bottomLeft{16, 560, 408, 1104};
    const Rect topRight{408, 16, 800, 560};
    const Rect bottomRight{408, 560, 800, 1104};
    const struct
    {
        std::int32_t order;
        std::vector<Rect> cells;
    } kFourUp[] = {
        {0, {topLeft, bottomLeft, topRight, bottomRight}},
        {1, {bottomLeft, topLeft, bottomRight, topRight}},
    };
    for (const auto& sheet : kFourUp)
    {
        cells.clear();
        Place(4, sheet.order, area, std::vector<Rect>(4, letter));
        EXPECT_EQ(finalOrder, sheet.order);
        EXPECT_EQ(cells, sheet.cells) << "order " << sheet.order;
    }
    for (const std::int32_t order : {0, 1})
    {
        cells.clear();
        Place(6, order, area, std::vector<Rect>(6, letter));
        EXPECT_EQ(finalOrder, 1 - order);
        EXPECT_EQ(cells.size(), 6u);
    }
}

TEST_F(NupPlacementTest, APageThatLeavesNothingToScaleFails)
{
    // A page of 0 by 0 has a box of negative size; one no larger than its margins has a box of none.
    for (const Rect& page : {Rect{0, 0, 0, 0}, Rect{0, 0, 32, 32}})
    {
        EXPECT_THROW(Place(4, 2, Rect{16, 16, 800, 1104}, {page}), std::runtime_error);
    }
}

}  // namespace

// The grids of the pages-per-sheet counts and the cells that each presentation order visits.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "NupLayouts.h"
#include "NupUtility.h"

namespace
{

using tilecompose::NupLayout;
using tilecompose::NupLayouts;
using tilecompose::NupUtility;
using tilecompose::Rect;

// The fields of a layout are the count, the columns, the rows and whether the grid is turned: {2,
// 1, 2, 1} is two pages in one column of two rows, turned. In this table the square grids (1, 4,
// 9, 16) are not turned and the others are.
TEST(NupLayouts, GivesTheGridOfEachCountAndRefusesOthers)
{
    const NupLayout kLayouts[] = {
        {1, 1, 1, 0}, {2, 1, 2, 1}, {4, 2, 2, 0},  {6, 2, 3, 1},
        {8, 2, 4, 1}, {9, 3, 3, 0}, {16, 4, 4, 0}, {32, 4, 8, 1},
    };
    for (const NupLayout& expected : kLayouts)
    {
        const NupLayout& layout = NupLayouts::Find(expected.pagesPerSheet);
        EXPECT_EQ(layout.columns, expected.columns) << expected.pagesPerSheet;
        EXPECT_EQ(layout.rows, expected.rows) << expected.pagesPerSheet;
        EXPECT_EQ(layout.turned, expected.turned) << expected.pagesPerSheet;
    }
    // The refused counts include zero, gaps between registered counts and one above the largest.
    // 12 would fill a 3 by 4 grid, yet it is refused because only listed counts are found.
    for (std::uint16_t count : {0, 3, 5, 12, 64})
    {
        try
        {
            NupLayouts::Find(count);
            // This failure does not end the test, so the remaining counts are still tried.
            ADD_FAILURE() << count << " was accepted";
        }
        catch (const std::logic_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("Nup number you specified is not registered."), std::string::npos);
        }
    }
}

// Each cell of a 2 by 3 grid of 100 by 100 cells, named by its column and row ("12" is column 1, row 2).
std::vector<std::string> VisitedCells(std::int32_t order)
{
    std::vector<std::string> names;
    for (const Rect& cell : NupUtility::GetCellRects(Rect{0, 0, 200, 300}, 2, 3, order))
    {
        EXPECT_FLOAT_EQ(cell.Width(), 100);
        EXPECT_FLOAT_EQ(cell.Height(), 100);
        // The division by the cell size turns an edge into an index: left 100 and top 200 give
        // "12". It works only while the area starts at 0,0 and the cells measure 100.
        names.push_back(std::to_string(static_cast<int>(cell.left) / 100) +
                        std::to_string(static_cast<int>(cell.top) / 100));
    }
    return names;
}

TEST(NupUtility, EachOrderVisitsTheCellsAsItsNameSays)
{
    using Cells = std::vector<std::string>;
    // The position in this array is the order's number, so entries must not be moved. From 2 on,
    // the first word of the name is the step taken first and the second word the step between
    // lines. Orders 0 and 3 visit alike here, and so do 1 and 7.
    const Cells kOrders[] = {
        {"00", "01", "02", "10", "11", "12"},  // RightorBottom: the first column downwards, then the next
        {"02", "01", "00", "12", "11", "10"},  // LeftorTop: the first column upwards, then the next
        {"00", "10", "01", "11", "02", "12"},  // RightBottom
        {"00", "01", "02", "10", "11", "12"},  // BottomRight
        {"10", "00", "11", "01", "12", "02"},  // LeftBottom
        {"10", "11", "12", "00", "01", "02"},  // BottomLeft
        {"02", "12", "01", "11", "00", "10"},  // RightTop
        {"02", "01", "00", "12", "11", "10"},  // TopRight
        {"12", "02", "11", "01", "10", "00"},  // LeftTop
        {"12", "11", "10", "02", "01", "00"},  // TopLeft
    };
    for (std::int32_t order = 0; order < 10; ++order)
    {
        EXPECT_EQ(VisitedCells(order), kOrders[order]) << "order " << order;
    }
    // The valid orders are 0 to 9; 10 and -1 lie just outside either end.
    EXPECT_THROW(NupUtility::GetCellRects(Rect{0, 0, 200, 300}, 2, 3, 10), std::logic_error);
    EXPECT_THROW(NupUtility::GetCellRects(Rect{0, 0, 200, 300}, 2, 3, -1), std::logic_error);
}

TEST(NupUtility, CellsOfAnAreaNotAtTheOriginAndTheTopLeftWalk)
{
    // Order 9 starts at the bottom right cell, climbs that column, then does the same in the left
    // one.
    const std::vector<Rect> expected = {
        {300, 600, 600, 900}, {300, 300, 600, 600}, {300, 0, 600, 300},
        {0, 600, 300, 900},   {0, 300, 300, 600},   {0, 0, 300, 300},
    };
    EXPECT_EQ(NupUtility::GetCellRects(Rect{0, 0, 600, 900}, 2, 3, 9), expected);
    // The area is 1088 high, so each of the two rows gets 544 and the boundary lies at 16 + 544 =
    // 560. Leaving out the origin would put it at 544.
    const std::vector<Rect> shifted = NupUtility::GetCellRects(Rect{16, 16, 800, 1104}, 1, 2, 2);
    EXPECT_EQ(shifted, (std::vector<Rect>{{16, 16, 800, 560}, {16, 560, 800, 1104}}));
}

TEST(NupUtility, TheSingleColumnOrdersGoDownAndUp)
{
    const std::vector<Rect> down = {{0, 0, 100, 100}, {0, 100, 100, 200}};
    EXPECT_EQ(NupUtility::GetCellRects(Rect{0, 0, 100, 200}, 1, 2, 0), down);
    EXPECT_EQ(NupUtility::GetCellRects(Rect{0, 0, 100, 200}, 1, 2, 1), (std::vector<Rect>{down[1], down[0]}));
}

TEST(NupUtility, AnIndexPastTheCellsIsRefused)
{
    const std::vector<Rect> cells = NupUtility::GetCellRects(Rect{0, 0, 200, 300}, 2, 3, 0);
    // This has to stop the test on a mismatch, because cells[5] is read next.
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(NupUtility::GetCell(cells, 5), cells[5]);
    for (std::int32_t index : {6, -1})
    {
        try
        {
            NupUtility::GetCell(cells, index);
            ADD_FAILURE() << index << " was accepted";
        }
        catch (const std::logic_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("Unexpected pageIndex has been specified."), std::string::npos);
        }
    }
}

TEST(NupUtility, TheRotatedOrdersFormTwoCyclesAndAPair)
{
    // Each entry is the order that its index becomes after a quarter turn counterclockwise: right
    // becomes top and bottom becomes right, so 2 (RightBottom) gives 7 (TopRight). Followed on, 2,
    // 7, 8, 5 and 3, 6, 9, 4 return to their start after four turns, while 0 and 1 swap.
    const std::int32_t kRotated[] = {1, 0, 7, 6, 3, 2, 9, 8, 5, 4};
    for (std::int32_t order = 0; order < 10; ++order)
    {
        EXPECT_EQ(NupUtility::RotatedOrder(order), kRotated[order]) << order;
    }
    EXPECT_THROW(NupUtility::RotatedOrder(10), std::logic_error);
}

}  // namespace

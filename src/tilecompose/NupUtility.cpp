#include "NupUtility.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "exception/Check.h"

namespace tilecompose
{
namespace
{

constexpr char kUnexpectedDirection[] = "Unexpected Nup Direction has been specified.";

// How an order walks the grid.
struct Walk
{
    bool rowByRow;  // every column of a row before the next row; else every row of a column
    bool rightToLeft;
    bool bottomToTop;
};

// Indexed by order id: RightorBottom, LeftorTop, RightBottom, BottomRight, LeftBottom, BottomLeft, RightTop,
// TopRight, LeftTop, TopLeft. RightorBottom and LeftorTop read the first column, down and up; on a grid of more
// columns they read each next column the same way, from the left, so that every page of a sheet has a cell and
// those of the first column stay where they are.
constexpr std::array<Walk, 10> kWalks = {{
    {false, false, false},
    {false, false, true},
    {true, false, false},
    {false, false, false},
    {true, true, false},
    {false, true, false},
    {true, false, true},
    {false, false, true},
    {true, true, true},
    {false, true, true},
}};

constexpr std::array<std::int32_t, 10> kRotatedOrders = {1, 0, 7, 6, 3, 2, 9, 8, 5, 4};

bool IsOrder(std::int32_t order)
{
    return order >= 0 && order < static_cast<std::int32_t>(kWalks.size());
}

}  // namespace

std::int32_t NupUtility::RotatedOrder(std::int32_t order)
{
    if (!IsOrder(order))
    {
        base::exception::Fail<std::logic_error>(kUnexpectedDirection);
    }
    return kRotatedOrders[static_cast<std::size_t>(order)];
}

std::vector<Rect> NupUtility::GetCellRects(const Rect& area, std::uint16_t columns, std::uint16_t rows,
                                           std::int32_t order)
{
    if (!IsOrder(order))
    {
        base::exception::Fail<std::logic_error>(kUnexpectedDirection);
    }
    const Walk& walk = kWalks[static_cast<std::size_t>(order)];
    const float cellWidth = std::fabs(area.Width() / columns);
    const float cellHeight = std::fabs(area.Height() / rows);
    const auto cellAt = [&](int column, int row)
    {
        return Rect{area.left + static_cast<float>(column) * cellWidth, area.top + static_cast<float>(row) * cellHeight,
                    area.left + static_cast<float>(column + 1) * cellWidth,
                    area.top + static_cast<float>(row + 1) * cellHeight};
    };
    const auto columnAt = [&](int step) { return walk.rightToLeft ? columns - 1 - step : step; };
    const auto rowAt = [&](int step) { return walk.bottomToTop ? rows - 1 - step : step; };

    std::vector<Rect> cells;
    cells.reserve(static_cast<std::size_t>(columns) * rows);
    const int outer = walk.rowByRow ? rows : columns;
    const int inner = walk.rowByRow ? columns : rows;
    for (int i = 0; i < outer; ++i)
    {
        for (int j = 0; j < inner; ++j)
        {
            cells.push_back(walk.rowByRow ? cellAt(columnAt(j), rowAt(i)) : cellAt(columnAt(i), rowAt(j)));
        }
    }
    return cells;
}

const Rect& NupUtility::GetCell(const std::vector<Rect>& cells, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
    {
        base::exception::Fail<std::logic_error>("Unexpected pageIndex has been specified.");
    }
    return cells[static_cast<std::size_t>(index)];
}

}  // namespace tilecompose

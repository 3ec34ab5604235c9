/*
 * Computes the matrix that turns, scales and shifts a page into its half of a booklet side. The
 * turn chosen at index 0 is kept in the manager, so that cell must be placed before cell 1, and a
 * new side needs a new manager.
 */
#include "BookletLayoutManager.h"

#include <algorithm>

#include "BookletUtility.h"
#include "xps/pagerewrite/PageTransform.h"

namespace sheetcompose
{

using base::xps::sheet::Rect;

namespace
{

constexpr float kHalfTurn = 180.0f;
constexpr float kQuarterTurn = 90.0f;
constexpr float kThreeQuarterTurn = 270.0f;

}  // namespace

void BookletLayoutManager::PlacePage(int index, const Rect& area, const Rect& page, base::utility::Matrix& matrix)
{
    const bool areaLandscape = area.IsLandscape();
    const bool pageLandscape = page.IsLandscape();
    if (index == 0 && !areaLandscape && !pageLandscape)
    {
        m_angle = kHalfTurn;
    }
    // A landscape area is laid along the sheet's own axes first.
    const Rect cellArea = areaLandscape ? Rect{area.top, area.left, area.bottom, area.right} : area;
    const Rect cell = base::xps::sheet::CellAt(BookletUtility::CalculateCells(cellArea, m_leftTop), index);

    matrix.SetElements({1, 0, 0, 1, 0, 0});
    const float cellWidth = cell.Width();
    const float cellHeight = cell.Height();
    float angle = m_angle;
    float scale = 0.0f;
    // A portrait page of 800 by 1100 on a portrait area from 0, 0 to 800, 1100 meets a cell of 800
    // by 550. The shapes differ, so it turns by 270 degrees with the scale min(800 / 1100, 550 /
    // 800) = 0.6875.
    if (cell.IsLandscape() == pageLandscape)
    {
        scale = std::min(cellWidth / page.Width(), cellHeight / page.Height());
    }
    else
    {
        angle = areaLandscape ? kQuarterTurn : kThreeQuarterTurn;
        scale = std::min(cellWidth / page.Height(), cellHeight / page.Width());
    }
    base::xps::sheet::RequirePlacementScale(scale, page.Width(), page.Height());
    base::xps::SetRotateScaleTransform(base::xps::PageRect{0, 0, page.Width(), page.Height()}, angle, scale, matrix);
    base::xps::AddTranslation(cell.left, cell.top, matrix);
}

}  // namespace sheetcompose

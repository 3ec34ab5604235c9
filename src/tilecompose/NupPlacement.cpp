/*
 * Computes the matrix that puts a source page into its cell. The first page settles the sheet's
 * reading order and default angle, the grid is then cut into cells, and the page's box is turned,
 * scaled and shifted onto its cell. Because those first choices are kept in the object, index 0
 * has to be placed before the others.
 */
#include "NupPlacement.h"

#include <algorithm>
#include <array>

#include "xps/pagerewrite/PageTransform.h"

namespace tilecompose
{
namespace
{

constexpr float kHalfTurn = 180;
// The quarter turns that bring a page's top edge to the right and to the left side.
constexpr float kQuarterTurnOnLandscape = 90;
constexpr float kQuarterTurnOnPortrait = 270;

constexpr std::array<float, 6> kIdentity = {1, 0, 0, 1, 0, 0};

}  // namespace

void SetBoxRotateScaleTransform(const Rect& box, float angle, float scale, base::utility::Matrix& matrix)
{
    matrix.SetElements(kIdentity);
    matrix.Rotate(angle);
    matrix.Scale(scale, scale);
    std::array<base::utility::MatrixPoint, 4> corners = {{
        {box.left, box.top},
        {box.right, box.top},
        {box.left, box.bottom},
        {box.right, box.bottom},
    }};
    matrix.TransformPoints(corners.data(), static_cast<int>(corners.size()));
    // Any corner can become the top-left one after a turn, so the minimum is taken over all four.
    // With a half turn at scale 1, a box from 24 to 792 across lands at -792 to -24, and the shift
    // is 24 + 792 = 816.
    float minX = corners[0].x;
    float minY = corners[0].y;
    for (const base::utility::MatrixPoint& corner : corners)
    {
        minX = std::min(minX, corner.x);
        minY = std::min(minY, corner.y);
    }
    std::array<float, 6> elements{};
    if (matrix.GetElements(elements))
    {
        elements[4] += box.left - minX;
        elements[5] += box.top - minY;
        matrix.SetElements(elements);
    }
}

NupPlacement::NupPlacement(std::int32_t order, const NupLayout& layout) : m_order(order), m_layout(layout)
{
    // The copy counts its pages from its own grid.
    m_layout.pagesPerSheet = static_cast<std::uint16_t>(m_layout.columns * m_layout.rows);
}

Rect NupPlacement::SetTransform(std::int32_t index, const Rect& imageable, const Rect& page,
                                base::utility::Matrix& matrix)
{
    // The left and top margins are taken off both sides: a page 816 by 1056 with margins of 24
    // gives a box of 768 by 1008.
    const Rect box{imageable.left, imageable.top, page.Width() - imageable.left, page.Height() - imageable.top};
    const float sourceWidth = box.Width();
    const float sourceHeight = box.Height();
    const bool landscapeSheet = imageable.Width() > imageable.Height();
    const bool landscapeSource = sourceWidth > sourceHeight;

    if (index == 0)
    {
        const bool cellsAreWide = m_layout.turned == 1;
        // True when the first page needs a quarter turn by the layout's nominal cell shape, such
        // as a portrait page on a portrait sheet of 1 by 2 cells.
        if ((landscapeSheet == landscapeSource) == cellsAreWide)
        {
            m_order = NupUtility::RotatedOrder(m_order);
            if (!landscapeSheet)
            {
                // Used only by later pages that need no quarter turn, such as a landscape page in
                // that 1 by 2 grid.
                m_angle = kHalfTurn;
            }
        }
    }

    // A landscape imageable area is the portrait sheet's area seen turned: the grid is laid on it turned back.
    const Rect area =
        landscapeSheet ? Rect{imageable.top, imageable.left, imageable.bottom, imageable.right} : imageable;
    const std::vector<Rect> cells = NupUtility::GetCellRects(area, m_layout.columns, m_layout.rows, m_order);
    const Rect cell = NupUtility::GetCell(cells, index);

    const float cellWidth = cell.Width();
    const float cellHeight = cell.Height();
    float angle = m_angle;
    float scaleX = cellWidth / sourceWidth;
    float scaleY = cellHeight / sourceHeight;
    // A square counts as not wide. For a cell of 768 by 504 and a box of 768 by 1008 the page is
    // turned, so the scales are 768 / 1008 = 0.762 and 504 / 768 = 0.656, and the smaller one fits
    // both ways.
    if ((cellWidth > cellHeight) != (sourceWidth > sourceHeight))
    {
        angle = landscapeSheet ? kQuarterTurnOnLandscape : kQuarterTurnOnPortrait;
        scaleX = cellWidth / sourceHeight;
        scaleY = cellHeight / sourceWidth;
    }
    const float scale = std::min(scaleX, scaleY);
    // A page 40 wide with a left margin of 24 has a box width of -8 and so a negative scale, which
    // is refused here before the matrix is touched.
    base::xps::sheet::RequirePlacementScale(scale, page.Width(), page.Height());
    SetBoxRotateScaleTransform(box, angle, scale, matrix);
    // The box's corner still lies at the imageable area's corner, so this difference moves it
    // exactly onto the cell's corner.
    base::xps::AddTranslation(cell.left - imageable.left, cell.top - imageable.top, matrix);
    return cell;
}

}  // namespace tilecompose

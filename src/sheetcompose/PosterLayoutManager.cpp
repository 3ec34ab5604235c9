#include "PosterLayoutManager.h"

#include <algorithm>

#include "PosterUtility.h"
#include "xps/pagerewrite/PageTransform.h"

namespace sheetcompose
{

using base::xps::sheet::Rect;

namespace
{

constexpr float kQuarterTurn = 90.0f;
constexpr float kThreeQuarterTurn = 270.0f;

// The page less margins equal to the area's left and top ones.
Rect TiledRect(const Rect& area, const Rect& page)
{
    return Rect{area.left, area.top, page.right - area.left, page.bottom - area.top};
}

}  // namespace

Rect PosterLayoutManager::SheetArea(const Rect& area) const
{
    return area.IsLandscape() == m_sheetLandscape ? area : Rect{area.top, area.left, area.bottom, area.right};
}

Rect PosterLayoutManager::GetTile(int index, const Rect& area, const Rect& page) const
{
    const std::vector<Rect> tiles = PosterUtility::CalculateTiles(TiledRect(SheetArea(area), page), m_layout.columns,
                                                                  m_layout.rows, area.IsLandscape());
    return base::xps::sheet::CellAt(tiles, index);
}

bool PosterLayoutManager::IsTurned(const Rect& area, const Rect& page) const
{
    const Rect sheetArea = SheetArea(area);
    const Rect tiled = TiledRect(sheetArea, page);
    const Rect tile{0, 0, tiled.Width() / m_layout.columns, tiled.Height() / m_layout.rows};
    return tile.IsLandscape() != sheetArea.IsLandscape();
}

Rect PosterLayoutManager::GetClipRect(const Rect& area, const Rect& page) const
{
    return IsTurned(area, page) ? SheetArea(area) : TiledRect(SheetArea(area), page);
}

void PosterLayoutManager::PlacePage(int index, const Rect& imageableArea, const Rect& page,
                                    base::utility::Matrix& matrix)
{
    const Rect area = SheetArea(imageableArea);
    // The tiles are cut from the page less its margins. Taken as magnitudes, the tiles of a page no larger than
    // those margins (one without Width and Height reads as 0 by 0) would blow a corner of the margin up to a
    // sheet: such a page is refused as the booklet and N-up refuse it, by the scale it would have.
    const Rect tiled = TiledRect(area, page);
    for (const float scale : {area.Width() * static_cast<float>(m_layout.columns) / tiled.Width(),
                              area.Height() * static_cast<float>(m_layout.rows) / tiled.Height()})
    {
        base::xps::sheet::RequirePlacementScale(scale, page.Width(), page.Height());
    }
    const Rect tile = GetTile(index, imageableArea, page);
    matrix.SetElements({1, 0, 0, 1, 0, 0});
    if (!IsTurned(area, page))
    {
        const float scale = std::min(area.Width() / tile.Width(), area.Height() / tile.Height());
        base::xps::sheet::RequirePlacementScale(scale, page.Width(), page.Height());
        base::xps::SetRotateScaleTransform(base::xps::PageRect{area.left, area.top, area.Width(), area.Height()},
                                           m_angle, scale, matrix);
        base::xps::AddTranslation(area.left - tile.left * scale, area.top - tile.top * scale, matrix);
        return;
    }
    // Turned a quarter, the tile's width runs down the area and its height across it.
    const float scale = std::min(area.Width() / tile.Height(), area.Height() / tile.Width());
    base::xps::sheet::RequirePlacementScale(scale, page.Width(), page.Height());
    const base::xps::PageRect pageRect{0, 0, page.Width(), page.Height()};
    if (area.IsLandscape())
    {
        // 90 degrees: (x, y) goes to (s (H - y), s x), so the tile's bottom edge comes to the area's left.
        base::xps::SetRotateScaleTransform(pageRect, kQuarterTurn, scale, matrix);
        base::xps::AddTranslation(area.left - scale * (page.Height() - tile.bottom), area.top - scale * tile.left,
                                  matrix);
    }
    else
    {
        // 270 degrees: (x, y) goes to (s y, s (W - x)), so the tile's right edge comes to the area's top.
        base::xps::SetRotateScaleTransform(pageRect, kThreeQuarterTurn, scale, matrix);
        base::xps::AddTranslation(area.left - scale * tile.top, area.top - scale * (page.Width() - tile.right), matrix);
    }
}

}  // namespace sheetcompose

#pragma once

#include "ILayoutManager.h"
#include "PosterLayouts.h"

namespace sheetcompose
{

// Places one tile of a poster page: the page is cut into the layout's grid inside margins equal to the imageable
// area's left and top ones, and the tile is enlarged so that it fills the imageable area, its corner on the
// area's corner.
//
// The sheet always has the media's natural orientation, while a landscape ticket states its imageable area the
// other way round. When the job was turned to the media's orientation before it came here, its pages already lie
// as the sheet does: the area is then taken along the sheet's axes and the tiles are only scaled. The tiles still
// come in the order of the ticket's orientation (column by column from the bottom for a landscape area), which on
// a page turned a quarter is the reading order of the page as it was.
class PosterLayoutManager final : public ILayoutManager
{
public:
    // sheetLandscape: the sheet (the media as it is fed) is wider than high.
    PosterLayoutManager(const PosterLayout& layout, bool sheetLandscape)
        : m_layout(layout), m_sheetLandscape(sheetLandscape)
    {
    }

    // A tile of the area's orientation is only scaled. A tile that lies the other way (a landscape page on
    // portrait media that nothing turned, or the reverse) is also given a quarter turn, so that all of it still
    // reaches the sheet.
    void PlacePage(int index, const base::xps::sheet::Rect& area, const base::xps::sheet::Rect& page,
                   base::utility::Matrix& matrix) override;

    // The region of the sheet that the tile covers and that the sheet is clipped to: the page's size less the
    // area's left and top margins on every side, or the imageable area itself for a tile that is turned.
    base::xps::sheet::Rect GetClipRect(const base::xps::sheet::Rect& area, const base::xps::sheet::Rect& page) const;

    // The tile of the page in the page's own coordinates.
    base::xps::sheet::Rect GetTile(int index, const base::xps::sheet::Rect& area,
                                   const base::xps::sheet::Rect& page) const;

private:
    // The imageable area along the sheet's axes.
    base::xps::sheet::Rect SheetArea(const base::xps::sheet::Rect& area) const;
    bool IsTurned(const base::xps::sheet::Rect& area, const base::xps::sheet::Rect& page) const;

    PosterLayout m_layout;
    bool m_sheetLandscape;
    float m_angle = 0.0f;  // degrees, for tiles of the area's orientation
};

}  // namespace sheetcompose

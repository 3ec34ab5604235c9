#pragma once

#include "ILayoutManager.h"

namespace sheetcompose
{

// Places the pages of one booklet side: each page is turned to lie along its half of the sheet, scaled to fit it
// and put at the half's corner.
class BookletLayoutManager final : public ILayoutManager
{
public:
    explicit BookletLayoutManager(bool leftTop) : m_leftTop(leftTop) {}

    // A portrait first page on a portrait sheet turns the side round (180 degrees) for both of its cells, so that
    // pages that need no quarter turn read the same way as those that do.
    void PlacePage(int index, const base::xps::sheet::Rect& area, const base::xps::sheet::Rect& page,
                   base::utility::Matrix& matrix) override;

    float GetAngle() const { return m_angle; }

private:
    float m_angle = 0.0f;  // degrees
    bool m_leftTop;
};

}  // namespace sheetcompose

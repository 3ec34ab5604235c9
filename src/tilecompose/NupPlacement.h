// Where a source page lands on an N-up sheet: its cell, and the turn and uniform scale that fit the page's box
// into that cell. Lengths are in 1/96 inch.
#pragma once

#include <cstdint>

#include "NupLayouts.h"
#include "NupUtility.h"
#include "xps/pagerewrite/Matrix.h"

namespace tilecompose
{

// The matrix becomes a rotation by the angle after a uniform scale, shifted so that the bounding box of the
// transformed box begins at the box's own top-left corner, for every angle and scale.
void SetBoxRotateScaleTransform(const Rect& box, float angle, float scale, base::utility::Matrix& matrix);

// The placement shared by the pages of one sheet. The sheet's first page may turn the reading order (and, on a
// portrait sheet, the angle of pages that need no quarter turn) for the rest of the sheet.
class NupPlacement
{
public:
    NupPlacement(std::int32_t order, const NupLayout& layout);

    // Fills the matrix that maps the page's box (the page less the imageable area's left and top margins on
    // each side) into the cell of the index, turned a quarter when page and cell differ in orientation, scaled
    // to fit the cell in one dimension, its corner on the cell's corner; returns the cell. A page whose scale
    // would not be a positive finite number is a logged std::runtime_error: such a page cannot be shown.
    Rect SetTransform(std::int32_t index, const Rect& imageable, const Rect& page, base::utility::Matrix& matrix);

    std::int32_t GetOrder() const { return m_order; }
    float GetAngle() const { return m_angle; }
    const NupLayout& GetLayout() const { return m_layout; }

private:
    std::int32_t m_order;
    NupLayout m_layout;
    float m_angle = 0;  // degrees
};

}  // namespace tilecompose

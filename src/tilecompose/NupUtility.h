// The cells of an N-up grid in the order that a presentation order visits them. Lengths are in 1/96 inch.
#pragma once

#include <cstdint>
#include <vector>

#include "xps/sheet/SheetGeometry.h"

namespace tilecompose
{

using base::xps::sheet::Rect;

class NupUtility
{
public:
    // The order that reads the same cells after the sheet's content has taken a quarter turn: 2-7-8-5 and
    // 3-6-9-4 are cycles, 0 and 1 swap. An id outside 0-9 is a logged std::logic_error "Unexpected Nup
    // Direction has been specified.".
    static std::int32_t RotatedOrder(std::int32_t order);

    // The cells of the area's grid in visiting order. Orders 0 and 1 visit column 0 first, down and up, then each
    // next column the same way. An order outside 0-9 is a logged std::logic_error "Unexpected Nup Direction has
    // been specified.".
    static std::vector<Rect> GetCellRects(const Rect& area, std::uint16_t columns, std::uint16_t rows,
                                          std::int32_t order);

    // The cell at the index; an index past the cells is a logged std::logic_error "Unexpected pageIndex has
    // been specified.".
    static const Rect& GetCell(const std::vector<Rect>& cells, std::int32_t index);
};

}  // namespace tilecompose

#pragma once

#include <cstdint>
#include <vector>

#include "xps/sheet/SheetGeometry.h"

namespace sheetcompose
{

class PosterUtility
{
public:
    // The rectangle cut into columns x rows tiles of equal size, which do not overlap. On a portrait sheet they
    // come row by row from the top, each row from the left; on a landscape sheet column by column from the left,
    // each column from the bottom up.
    static std::vector<base::xps::sheet::Rect> CalculateTiles(const base::xps::sheet::Rect& rect, std::uint16_t columns,
                                                              std::uint16_t rows, bool landscape);
};

}  // namespace sheetcompose

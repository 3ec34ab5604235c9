// The arithmetic of a booklet: the order in which the entries go onto the sheet sides, and the two cells of a
// side.
#pragma once

#include <cstddef>
#include <vector>

#include "xps/sheet/SheetGeometry.h"

namespace sheetcompose
{

class BookletUtility
{
public:
    // The entry shown at each position, for a count of entries that is a multiple of 4: side s (positions 2s and
    // 2s + 1) carries the entries (s, N - 1 - s) when s is even and (N - 1 - s, s) when s is odd, so that the
    // printed sides, folded, read in order. For 8 entries: 0, 7, 6, 1, 2, 5, 4, 3.
    static std::vector<std::size_t> Reorder(std::size_t entryCount);

    // The two halves of a sheet whose imageable rectangle is given, top half first with the LEFTTOP binding and
    // bottom half first with RIGHTBOTTOM. The sheet is taken to be as wide as left + right and twice as high as
    // (top + bottom) / 2, that is with far margins equal to the near ones, and starts at 0, 0.
    static std::vector<base::xps::sheet::Rect> CalculateCells(const base::xps::sheet::Rect& area, bool leftTop);
};

}  // namespace sheetcompose

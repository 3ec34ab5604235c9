// The units and rectangles of a sheet. Print-ticket lengths arrive in micrometres; markup is written in markup
// units of 1/96 inch.
#pragma once

#include <cstdint>
#include <source_location>
#include <vector>

#include "xps/printschema/ImageableAreaInfo.h"

namespace base::xps::sheet
{

// Left, top, right, bottom in markup units.
struct Rect
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Wider than high; a square is not landscape.
    bool IsLandscape() const { return Width() > Height(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// (micrometres / 25400) * 96, each step in single precision, as every sheet of the driver has always been
// measured: 210000 gives 793.70, 297000 gives 1122.52, 215900 gives 816.00.
float MicrometresToMarkup(std::int32_t micrometres);

// The imageable rectangle (left, top, right, bottom) in markup units.
Rect ImageableRect(const printschema::ImageableAreaInfo& area);

// A value of magnitude at most 0.001 becomes 0, so that a residue of a sine or of a difference never shows as
// "-0.00".
float DropResidue(float value);

// A cell of a sheet by its index; an index outside the cells is a logged std::logic_error "Unexpected pageIndex
// has been specified.".
const Rect& CellAt(const std::vector<Rect>& cells, int index);

// A page can only be placed with a scale that is finite and greater than 0; a page of width or height 0 gives
// none. Anything else is a logged std::runtime_error naming the page's size, so the run fails instead of
// writing a sheet that shows nothing.
void RequirePlacementScale(float scale, float pageWidth, float pageHeight,
                           std::source_location where = std::source_location::current());

}  // namespace base::xps::sheet

#pragma once

#include "xps/pagerewrite/Matrix.h"
#include "xps/sheet/SheetGeometry.h"

namespace sheetcompose
{

// Decides where a source page lands in one cell of a booklet side or as one tile of a poster.
class ILayoutManager
{
public:
    virtual ~ILayoutManager() = default;

    // Fills the matrix that maps the source page (its rectangle from 0,0 to its width and height) into cell
    // `index` of a sheet whose imageable rectangle is `area`, all in markup units. A page that cannot be placed
    // (a scale of 0 or not finite) is a logged std::runtime_error.
    virtual void PlacePage(int index, const base::xps::sheet::Rect& area, const base::xps::sheet::Rect& page,
                           base::utility::Matrix& matrix) = 0;
};

}  // namespace sheetcompose

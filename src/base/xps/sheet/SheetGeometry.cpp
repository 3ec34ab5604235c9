/*
 * Converts print-ticket lengths to markup units and guards the numbers that place a page: tiny
 * residues are cleared, cell indexes are checked, and unusable scales are refused.
 */
#include "xps/sheet/SheetGeometry.h"

#include <cmath>
#include <string>

#include <boost/format.hpp>

#include "exception/Check.h"

namespace base::xps::sheet
{
namespace
{

constexpr float kMicrometresPerInch = 25400.0f;
constexpr float kMarkupUnitsPerInch = 96.0f;
// Small enough that clearing it changes nothing but the sign in text with two decimals.
constexpr float kResidue = 0.001f;

}  // namespace

float MicrometresToMarkup(std::int32_t micrometres)
{
    // Dividing and multiplying stay separate, because a single combined factor could round
    // differently and change the written sizes.
    const float inches = static_cast<float>(micrometres) / kMicrometresPerInch;
    return inches * kMarkupUnitsPerInch;
}

Rect ImageableRect(const printschema::ImageableAreaInfo& area)
{
    return Rect{MicrometresToMarkup(area.left), MicrometresToMarkup(area.top), MicrometresToMarkup(area.right),
                MicrometresToMarkup(area.bottom)};
}

float DropResidue(float value)
{
    return std::fabs(value) <= kResidue ? 0.0f : value;
}

const Rect& CellAt(const std::vector<Rect>& cells, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
    {
        exception::Fail<std::logic_error>("Unexpected pageIndex has been specified.");
    }
    return cells[static_cast<std::size_t>(index)];
}

void RequirePlacementScale(float scale, float pageWidth, float pageHeight, std::source_location where)
{
    // Dividing by a page width of 0 gives infinity, or NaN for 0 by 0; isfinite refuses both.
    if (std::isfinite(scale) && scale > 0.0f)
    {
        return;
    }
    const std::string message =
        (boost::format("A page of %g by %g cannot be placed on the sheet: its scale would be %g.") % pageWidth %
         pageHeight % scale)
            .str();
    // Passing the location on makes the failure carry the caller's position instead of this
    // function's.
    exception::Fail<std::runtime_error>(message, where);
}

}  // namespace base::xps::sheet

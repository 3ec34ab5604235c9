/*
 * Holds the fixed table of grids and looks one up by its page count, with each cell's orientation
 * worked out at compile time.
 */
#include "NupLayouts.h"

#include <array>
#include <stdexcept>

#include "exception/Check.h"

namespace tilecompose
{
namespace
{

// The proportions of a portrait sheet against which a cell's turn is decided.
constexpr int kSheetWidth = 2100;
constexpr int kSheetHeight = 2970;

constexpr NupLayout MakeLayout(std::uint16_t columns, std::uint16_t rows)
{
    // For 1 by 2, 2100 / 1 = 2100 is at least 2970 / 2 = 1485, so turned is 1; for 2 by 2, 1050 is
    // less than 1485, so it is 0.
    return NupLayout{static_cast<std::uint16_t>(columns * rows), columns, rows,
                     kSheetWidth / columns >= kSheetHeight / rows ? 1 : 0};
}

constexpr std::array<NupLayout, 8> kLayouts = {
    MakeLayout(1, 1), MakeLayout(1, 2), MakeLayout(2, 2), MakeLayout(2, 3),
    MakeLayout(2, 4), MakeLayout(3, 3), MakeLayout(4, 4), MakeLayout(4, 8),
};

}  // namespace

const NupLayout& NupLayouts::Find(std::uint16_t pagesPerSheet)
{
    for (const NupLayout& layout : kLayouts)
    {
        if (layout.pagesPerSheet == pagesPerSheet)
        {
            return layout;
        }
    }
    base::exception::Fail<std::logic_error>("Nup number you specified is not registered.");
}

}  // namespace tilecompose

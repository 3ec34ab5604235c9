// The grid of every pages-per-sheet count.
#pragma once

#include <cstdint>

namespace tilecompose
{

struct NupLayout
{
    std::uint16_t pagesPerSheet;
    std::uint16_t columns;
    std::uint16_t rows;
    // 1 when a cell of the grid on a portrait sheet is at least as wide as high, so that a portrait page takes a
    // quarter turn to fill it; 0 otherwise.
    std::int32_t turned;
};

class NupLayouts
{
public:
    // The layout of 1, 2, 4, 6, 8, 9, 16 or 32 pages per sheet; any other count is a logged std::logic_error
    // "Nup number you specified is not registered.".
    static const NupLayout& Find(std::uint16_t pagesPerSheet);
};

}  // namespace tilecompose

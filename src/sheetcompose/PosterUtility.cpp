#include "PosterUtility.h"

#include <cmath>

namespace sheetcompose
{

using base::xps::sheet::Rect;

std::vector<Rect> PosterUtility::CalculateTiles(const Rect& rect, std::uint16_t columns, std::uint16_t rows,
                                                bool landscape)
{
    const float tileWidth = std::fabs(rect.Width() / columns);
    const float tileHeight = std::fabs(rect.Height() / rows);
    const auto tileAt = [&](int column, int row)
    {
        const float left = rect.left + static_cast<float>(column) * tileWidth;
        const float top = rect.top + static_cast<float>(row) * tileHeight;
        return Rect{left, top, left + tileWidth, top + tileHeight};
    };
    std::vector<Rect> tiles;
    tiles.reserve(static_cast<std::size_t>(columns) * rows);
    if (landscape)
    {
        for (int column = 0; column < columns; ++column)
        {
            for (int row = rows - 1; row >= 0; --row)
            {
                tiles.push_back(tileAt(column, row));
            }
        }
    }
    else
    {
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                tiles.push_back(tileAt(column, row));
            }
        }
    }
    return tiles;
}

}  // namespace sheetcompose

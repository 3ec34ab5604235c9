#pragma once

#include <cstdint>
#include <map>

namespace sheetcompose
{

// A poster's grid: each source page is cut into columns x rows tiles.
struct PosterLayout
{
    std::uint16_t tileCount;
    std::uint16_t columns;
    std::uint16_t rows;
};

// The posters the driver offers, by tile count: 2 x 2, 3 x 3 and 4 x 4.
class PosterLayouts
{
public:
    // An unregistered count is a logged std::logic_error "poster number you specified is not registered.".
    static const PosterLayout& Find(std::uint16_t tileCount);

private:
    static const std::map<std::uint16_t, PosterLayout>& Registry();
};

}  // namespace sheetcompose

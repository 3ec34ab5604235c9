#include "BookletUtility.h"

#include <map>
#include <utility>

namespace sheetcompose
{

using base::xps::sheet::Rect;

std::vector<std::size_t> BookletUtility::Reorder(std::size_t entryCount)
{
    const std::size_t half = entryCount / 2;
    // Entries of the first half go to the even positions from the front, those of the second half to the odd
    // positions from the back; then every other side is turned round, since the sheet is turned to print it.
    std::map<std::size_t, std::size_t> entryAt;
    for (std::size_t entry = 0; entry < entryCount; ++entry)
    {
        const std::size_t position = entry < half ? 2 * entry : entryCount - 1 - 2 * (entry - half);
        entryAt[position] = entry;
    }
    for (std::size_t entry = 1; entry < half; entry += 2)
    {
        std::swap(entryAt[2 * entry], entryAt[2 * entry + 1]);
    }
    std::vector<std::size_t> order;
    order.reserve(entryCount);
    for (const auto& [position, entry] : entryAt)
    {
        order.push_back(entry);
    }
    return order;
}

std::vector<Rect> BookletUtility::CalculateCells(const Rect& area, bool leftTop)
{
    const float width = area.left + area.right;
    const float halfHeight = (area.top + area.bottom) * 0.5f;
    const Rect top{0.0f, 0.0f, width, halfHeight};
    const Rect bottom{0.0f, halfHeight, width, 2.0f * halfHeight};
    return leftTop ? std::vector<Rect>{top, bottom} : std::vector<Rect>{bottom, top};
}

}  // namespace sheetcompose

#include "PosterLayouts.h"

#include "exception/Check.h"

namespace sheetcompose
{

const std::map<std::uint16_t, PosterLayout>& PosterLayouts::Registry()
{
    static const std::map<std::uint16_t, PosterLayout> registry = {
        {4, {4, 2, 2}},
        {9, {9, 3, 3}},
        {16, {16, 4, 4}},
    };
    return registry;
}

const PosterLayout& PosterLayouts::Find(std::uint16_t tileCount)
{
    const auto& registry = Registry();
    const auto entry = registry.find(tileCount);
    if (entry == registry.end())
    {
        base::exception::Fail<std::logic_error>("poster number you specified is not registered.");
    }
    return entry->second;
}

}  // namespace sheetcompose

#include "pipeline/FilterCatalog.h"

namespace host
{
namespace
{

// The class identifiers are the ones each library's DllGetClassObject answers.
const FilterDescription kFilters[] = {
    {"fitguard",
     {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x04}},
     StreamKind::Parts,
     StreamKind::Parts},
    {"tilecompose",
     {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x03}},
     StreamKind::Parts,
     StreamKind::Parts},
    {"sheetcompose",
     {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x02}},
     StreamKind::Parts,
     StreamKind::Parts},
    {"spooltap",
     {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x01}},
     StreamKind::Bytes,
     StreamKind::Bytes},
    {"teskrender",
     {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x05}},
     StreamKind::Parts,
     StreamKind::Bytes},
};

}  // namespace

std::optional<FilterDescription> FindFilter(std::string_view name)
{
    for (const FilterDescription& filter : kFilters)
    {
        if (filter.name == name)
        {
            return filter;
        }
    }
    return std::nullopt;
}

std::vector<std::string> DefaultChain()
{
    std::vector<std::string> names;
    for (const FilterDescription& filter : kFilters)
    {
        names.push_back(filter.name);
    }
    return names;
}

}  // namespace host

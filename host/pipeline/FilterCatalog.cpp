/*
 * Resolves a filter name to its class identifier and stream kinds, first from a fixed table and
 * then from an environment variable that is parsed afresh on each such lookup. The table's order
 * is also the order of the default chain, so moving a row changes the pipeline. A malformed
 * environment entry is skipped without a message, and the caller then sees the same empty result
 * as for an unknown name.
 */
#include "pipeline/FilterCatalog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace host
{
namespace
{

constexpr char kTestFiltersVariable[] = "TESK_TEST_FILTERS";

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

std::optional<StreamKind> KindNamed(std::string_view name)
{
    if (name == "bytes")
    {
        return StreamKind::Bytes;
    }
    if (name == "parts")
    {
        return StreamKind::Parts;
    }
    return std::nullopt;
}

// "5a8f1c3e-2b7d-4e91-a6c4-7d3e9b1f0aff", with or without braces.
std::optional<CLSID> ClassIdNamed(std::string_view text)
{
    // 38 is the 36 characters of the plain form plus two braces. With only one brace the text
    // stays as it is and fails the character checks below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
    {
        text = text.substr(1, 36);
    }
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // A dash must stand at these four positions and nowhere else. The cast matters because
        // isxdigit is undefined for negative char values.
        if (dash != (text[i] == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))))
        {
            return std::nullopt;
        }
        if (!dash)
        {
            digits += text[i];
        }
    }
    // The loop also accepts text that is too short: "5a8f1c3e" passes it with 8 digits. Exactly 32
    // digits keep every substr below in range and give stoull something to parse.
    if (digits.size() != 32)
    {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t count)
    { return std::stoull(digits.substr(at, count), nullptr, 16); };
    CLSID id{};
    id.Data1 = static_cast<std::uint32_t>(number(0, 8));
    id.Data2 = static_cast<std::uint16_t>(number(8, 4));
    id.Data3 = static_cast<std::uint16_t>(number(12, 4));
    for (std::size_t i = 0; i < 8; ++i)
    {
        // Two digits per byte from offset 16: in the example above, i = 0 reads "a6" at 16 and i =
        // 7 reads "ff" at 30.
        id.Data4[i] = static_cast<std::uint8_t>(number(16 + 2 * i, 2));
    }
    return id;
}

// A filter's name becomes its library's file name in the driver folder, so it is one plain word.
bool IsLibraryName(std::string_view name)
{
    // Without '/' or '.', the path the job builds from the name cannot leave the driver folder.
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) {
                                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                   (c >= '0' && c <= '9') || c == '_' || c == '-';
                                        });
}

// Filters that exist only for testing the pipeline are named in the environment, never built in:
// TESK_TEST_FILTERS=name:reads:writes:class-id[,...], where reads and writes are "bytes" or "parts".
std::optional<FilterDescription> FindTestFilter(std::string_view name)
{
    const char* list = std::getenv(kTestFiltersVariable);
    if (!list)
    {
        return std::nullopt;
    }
    std::string_view rest = list;
    while (!rest.empty())
    {
        // The last entry has no comma, so npos is clamped to the length; the clamp in
        // remove_prefix then empties `rest` and ends the loop.
        const std::size_t comma = std::min(rest.find(','), rest.size());
        const std::string_view entry = rest.substr(0, comma);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        std::vector<std::string_view> fields;
        // With `<=`, an empty field after a final colon still counts: "x:bytes:" gives "x",
        // "bytes" and "".
        for (std::size_t start = 0; start <= entry.size();)
        {
            const std::size_t colon = std::min(entry.find(':', start), entry.size());
            fields.push_back(entry.substr(start, colon - start));
            start = colon + 1;
        }
        if (fields.size() != 4 || fields[0] != name || !IsLibraryName(name))
        {
            continue;
        }
        const auto reads = KindNamed(fields[1]);
        const auto writes = KindNamed(fields[2]);
        const auto clsid = ClassIdNamed(fields[3]);
        // An entry with the right name but a bad kind or identifier does not end the search; a
        // later one of the same name can still match.
        if (reads && writes && clsid)
        {
            return FilterDescription{std::string(name), *clsid, *reads, *writes};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FilterDescription> FindFilter(std::string_view name)
{
    // The table is searched first, so an environment entry cannot replace a built-in filter.
    for (const FilterDescription& filter : kFilters)
    {
        if (filter.name == name)
        {
            return filter;
        }
    }
    return FindTestFilter(name);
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

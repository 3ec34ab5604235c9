// The driver's filters as the pipeline configuration names them: library, class identifier, and what each
// reads and writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace host
{

enum class StreamKind
{
    Bytes,
    Parts,
};

struct FilterDescription
{
    std::string name;  // the library is <name>.so in the driver folder
    CLSID clsid;
    StreamKind reads;
    StreamKind writes;
};

// One of the driver's five, or a filter that the environment variable TESK_TEST_FILTERS describes (for the tests
// of the pipeline: "name:reads:writes:class-id", entries separated by commas).
std::optional<FilterDescription> FindFilter(std::string_view name);
// All five, in the order the driver's pipeline runs them.
std::vector<std::string> DefaultChain();

}  // namespace host

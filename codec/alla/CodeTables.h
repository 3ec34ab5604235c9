#pragma once

#include <cstdint>

namespace alla
{

// One row of a prefix-code table. A symbol s is coded by the first row with min <= s <= max: the code (length
// bits), then with sign 1 a sign bit (1 = negative), then |s| - |base| in extra bits; most significant bit first.
struct CodeRow
{
    std::int32_t min;
    std::int32_t max;
    std::int32_t base;
    std::int32_t length;
    std::int32_t sign;
    std::int32_t extra;
    std::int32_t code;
};

struct CodeTable
{
    const CodeRow* rows;
    int rowCount;
};

// The five symbol groups, in the order the coders keep them.
enum class SymbolGroup
{
    Order,
    Run,
    Error,
    Tag,
    Marker,
};
inline constexpr int kSymbolGroupCount = 5;

// Rows searched per group, whatever the table.
inline constexpr int kOrderRows = 7;
inline constexpr int kRunRows = 16;
inline constexpr int kErrorRows = 10;
inline constexpr int kTagRows = 6;
inline constexpr int kMarkerRows = 4;

// Order symbols: 0 to 4 a run by the reference at that list place (after the order offset).
inline constexpr std::int32_t kOrderLiteral = 5;
inline constexpr std::int32_t kOrderMarker = 6;
inline constexpr std::int32_t kOrderNone = 6;  // as a pending state: no run pending

// The tables; null when the number names no table.
const CodeTable* order_table(std::uint32_t number);   // 1 or 2
const CodeTable* run_table(std::uint32_t number);     // 1 or 2
const CodeTable* error_table(std::uint32_t number);   // 1 to 4
const CodeTable* tag_table(std::uint32_t tagMode);    // 0 to 3
const CodeTable* marker_table(std::uint32_t number);  // 5 or 6

}  // namespace alla

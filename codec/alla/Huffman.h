#pragma once

#include <cstdint>

#include "alla/CodeTables.h"
#include "alla/ErrorState.h"
#include "alla/Info.h"

namespace alla
{

// A symbol's code: its low length bits, most significant first.
struct Code
{
    std::uint32_t value;
    std::uint32_t length;
};

// Codes a symbol by the rule of the first covering row among the first rowCount rows; false when none covers it.
bool code_by_rule(const CodeTable& table, int rowCount, std::int32_t symbol, Code& code);

// What the encoder and the decoder share: the table in use and the symbol range of each of the five groups.
class Huffman
{
public:
    static constexpr std::int32_t kErrorUnknownOrderTable = 100;
    static constexpr std::int32_t kErrorUnknownRunTable = 101;
    static constexpr std::int32_t kErrorUnknownErrorTable = 102;
    static constexpr std::int32_t kErrorUnknownMarkerTable = 103;
    static constexpr std::int32_t kErrorUnknownTagTable = 104;

    const CodeTable* table(SymbolGroup group) const { return m_tables[index(group)]; }
    int rows(SymbolGroup group) const { return kRows[index(group)]; }
    std::int32_t first_symbol(SymbolGroup group) const { return kFirstSymbols[index(group)]; }
    std::int32_t symbol_count(SymbolGroup group) const { return m_symbolCounts[index(group)]; }
    std::uint32_t order_table_number() const { return m_orderTable; }

protected:
    static constexpr int index(SymbolGroup group) { return static_cast<int>(group); }
    static constexpr int kRows[kSymbolGroupCount] = {kOrderRows, kRunRows, kErrorRows, kTagRows, kMarkerRows};
    static constexpr std::int32_t kFirstSymbols[kSymbolGroupCount] = {0, 1, -128, 0, 0};

    Huffman(const Info& info, ErrorState& errors);

    // Each selects a table, recording its error when the number names none.
    bool set_order(std::uint32_t number);
    bool set_run(std::uint32_t number);
    bool set_error(std::uint32_t number);
    bool set_tag(std::uint32_t tagMode);
    bool set_marker(std::uint32_t number);
    bool take_table(SymbolGroup group, const CodeTable* chosen, std::int32_t error);
    // All five, as the record names them (order table 1).
    bool select_tables();

    const Info& m_info;
    ErrorState& m_errors;
    const CodeTable* m_tables[kSymbolGroupCount] = {};
    std::int32_t m_symbolCounts[kSymbolGroupCount] = {};
    std::uint32_t m_orderTable = 1;
};

}  // namespace alla

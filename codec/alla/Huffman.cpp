/*
 * Holds the code rule and the table choice on which the encoder and the decoder must agree.
 * code_by_rule computes a symbol's bits from a table row, and HuffmanEnc uses it to fill its
 * caches. The constructor only copies the symbol counts; the table pointers stay null until
 * select_tables runs from the build step of the derived class, so nothing may look up a code
 * before that.
 */
#include "alla/Huffman.h"

#include <cstdlib>

namespace alla
{

// The bits are the row's prefix, then a sign bit if the row has one, then the extra bits. For a
// row with code 101, base 4, one sign bit and 2 extra bits, symbol -6 has offset 2, so the value
// is (5 << 3) + 4 + 2 = 46, or 101 1 10, with length 6.
bool code_by_rule(const CodeTable& table, int rowCount, std::int32_t symbol, Code& code)
{
    // Row order matters: a row nearer zero must precede a wider signed one, or a symbol smaller
    // than the wider row's base would get a negative offset.
    for (int row = 0; row < rowCount && row < table.rowCount; ++row)
    {
        const CodeRow& r = table.rows[row];
        if (symbol < r.min || symbol > r.max)
        {
            continue;
        }
        const auto offset = static_cast<std::uint32_t>(std::abs(symbol) - std::abs(r.base));
        const auto extra = static_cast<std::uint32_t>(r.extra);
        const auto prefix = static_cast<std::uint32_t>(r.code);
        if (r.sign == 1)
        {
            const std::uint32_t negative = symbol < 0 ? std::uint32_t{1} << extra : 0;
            code.value = (prefix << (extra + 1)) + negative + offset;
        }
        else
        {
            code.value = (prefix << extra) + offset;
        }
        code.length = static_cast<std::uint32_t>(r.length + r.sign + r.extra);
        return true;
    }
    return false;
}

Huffman::Huffman(const Info& info, ErrorState& errors) : m_info(info), m_errors(errors)
{
    m_symbolCounts[index(SymbolGroup::Order)] = static_cast<std::int32_t>(info.order_symbols);
    m_symbolCounts[index(SymbolGroup::Run)] = static_cast<std::int32_t>(info.run_symbols);
    m_symbolCounts[index(SymbolGroup::Error)] = static_cast<std::int32_t>(info.error_symbols);
    m_symbolCounts[index(SymbolGroup::Tag)] = static_cast<std::int32_t>(info.tag_symbols);
    m_symbolCounts[index(SymbolGroup::Marker)] = static_cast<std::int32_t>(info.marker_symbols);
}

bool Huffman::set_order(std::uint32_t number)
{
    if (!take_table(SymbolGroup::Order, order_table(number), kErrorUnknownOrderTable))
    {
        return false;
    }
    // Reached only on success, so the recorded number stays at the last table that exists.
    m_orderTable = number;
    return true;
}

// A null choice is stored as well, so after a failure table() returns null for this group.
bool Huffman::take_table(SymbolGroup group, const CodeTable* chosen, std::int32_t error)
{
    m_tables[index(group)] = chosen;
    if (chosen == nullptr)
    {
        m_errors.fail(error);
        return false;
    }
    return true;
}

bool Huffman::set_run(std::uint32_t number)
{
    return take_table(SymbolGroup::Run, run_table(number), kErrorUnknownRunTable);
}

bool Huffman::set_error(std::uint32_t number)
{
    return take_table(SymbolGroup::Error, error_table(number), kErrorUnknownErrorTable);
}

bool Huffman::set_tag(std::uint32_t tagMode)
{
    return take_table(SymbolGroup::Tag, tag_table(tagMode), kErrorUnknownTagTable);
}

bool Huffman::set_marker(std::uint32_t number)
{
    return take_table(SymbolGroup::Marker, marker_table(number), kErrorUnknownMarkerTable);
}

bool Huffman::select_tables()
{
    // The && chain stops at the first failure, so a single error is recorded and the later groups
    // keep their null tables.
    return set_order(1) && set_run(m_info.aprm.run_table) && set_error(m_info.aprm.error_table) &&
           set_tag(m_info.ihdr.tag_mode) && set_marker(m_info.aprm.marker_table);
}

}  // namespace alla

/*
 * Prepares and steers the table-driven reading of codes that read_symbol does inline. build
 * creates one input buffer or one per component, points every component at its buffer, selects the
 * tables and expands each into a 64-entry lookup; it must succeed before any other call. Later
 * only the order group changes, when switch_order or reset picks another table and rebuilds its
 * lookup.
 */
#include "alla/HuffmanDec.h"

namespace alla
{

HuffmanDec::HuffmanDec(const Info& info, ErrorState& errors) : Huffman(info, errors) {}

// OutOfMemory is returned without an error being recorded here, so the caller has to report it.
HuffmanDec::Build HuffmanDec::build()
{
    m_bufferCount = m_info.separate_streams != 0 ? kComponentCount : 1;
    for (int component = m_bufferCount - 1; component >= 0; --component)
    {
        m_buffers[component] = Owned<InCodeBuffer>::make(m_info.allocator, m_info, component, m_errors);
        if (!m_buffers[component])
        {
            return Build::OutOfMemory;
        }
        if (!m_buffers[component]->ready())
        {
            return Build::Failed;
        }
    }
    for (int component = 0; component < kComponentCount; ++component)
    {
        // With a single stream all components share buffer 0, so read_symbol needs no test for the
        // stream layout.
        m_source[component] = m_buffers[m_bufferCount == 1 ? 0 : component].get();
    }
    if (!select_tables())
    {
        return Build::Failed;
    }
    // Must follow select_tables, because build_lookup dereferences the table of each group.
    for (int group = 0; group < kSymbolGroupCount; ++group)
    {
        if (!build_lookup(static_cast<SymbolGroup>(group)))
        {
            return Build::Failed;
        }
    }
    return Build::Done;
}

bool HuffmanDec::build_lookup(SymbolGroup group)
{
    // For each 6-bit prefix, the first row whose code equals its top (code length) bits.
    const CodeTable& codes = *table(group);
    const int rowCount = rows(group) < codes.rowCount ? rows(group) : codes.rowCount;
    bool complete = true;
    for (int prefix = 0; prefix < kLookupSize; ++prefix)
    {
        Lookup& entry = m_lookups[index(group)][prefix];
        entry.defined = false;
        for (int row = 0; row < rowCount; ++row)
        {
            const CodeRow& r = codes.rows[row];
            // A short code fills several entries: code 01 of length 2 matches every prefix from 16
            // to 31, since each of them shifted right by 4 gives 1. Rows with codes longer than 6
            // bits are passed over.
            if (r.length <= kLookupBits && (prefix >> (kLookupBits - r.length)) == r.code)
            {
                const bool hasSign = r.sign == 1;
                entry.base = r.base;
                entry.extraMask = (std::uint32_t{1} << r.extra) - 1;
                entry.length = static_cast<std::uint8_t>(r.length);
                entry.extra = static_cast<std::uint8_t>(r.extra);
                // Sign and extra bits are read as one field with the sign on top. With 3 extra
                // bits the tail 1101 has sign 1 and extra value 5, which gives -(base + 5).
                entry.tailBits = static_cast<std::uint8_t>(r.extra + (hasSign ? 1 : 0));
                entry.signMask = hasSign ? 1 : 0;
                // read_symbol negates base plus extra value for such a row, so its base must be
                // given as a magnitude: base 4 with extra value 1 yields -5.
                entry.negative = !hasSign && r.min < 0 ? 1 : 0;
                entry.defined = true;
                break;
            }
        }
        // The loop goes on after a gap, so the other prefixes still get their entries and the
        // error is recorded once per table.
        complete = complete && entry.defined;
    }
    if (!complete)
    {
        m_errors.fail(kErrorUndefinedCode);
    }
    return complete;
}

void HuffmanDec::align()
{
    for (int component = 0; component < m_bufferCount; ++component)
    {
        m_buffers[component]->align();
    }
}

void HuffmanDec::switch_order()
{
    // The lookup is a copy of the table's contents, so it has to be rebuilt whenever the order
    // table changes, or codes would still be read by the old one.
    if (set_order(m_orderTable == 1 ? 2 : 1))
    {
        build_lookup(SymbolGroup::Order);
    }
}

void HuffmanDec::reset()
{
    if (set_order(1))
    {
        build_lookup(SymbolGroup::Order);
    }
    for (int component = 0; component < m_bufferCount; ++component)
    {
        m_buffers[component]->reset();
    }
}

void HuffmanDec::set_input(InputCallback callback, void* const users[kComponentCount])
{
    for (int component = 0; component < m_bufferCount; ++component)
    {
        // With a single stream only users[0] is read. A null array gives each buffer a null user
        // pointer.
        m_buffers[component]->set_input(callback, users != nullptr ? users[component] : nullptr);
    }
}

std::uint32_t HuffmanDec::consumed(int component) const
{
    // The ownership test is also the bounds check on component. With a single stream the whole
    // count appears under component 0.
    return has_own_stream(component) ? m_buffers[component]->consumed() : 0;
}

std::uint32_t HuffmanDec::delivered(int component) const
{
    return has_own_stream(component) ? m_buffers[component]->delivered() : 0;
}

}  // namespace alla

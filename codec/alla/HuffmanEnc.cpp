/*
 * Writes symbols as codes into one or several output streams. The constructor works out which
 * pixel byte is the tag and which stream each sample byte goes to; build then creates the buffers
 * and caches the codes of small symbols, and must succeed before anything is written. Literals,
 * markers and runs then mostly take one cache lookup per symbol. During a line m_counter weighs
 * order-0 runs against literals, and end_line uses it to choose the order table for the next line.
 */
#include "alla/HuffmanEnc.h"

namespace alla
{
namespace
{

// With separate streams, sample bytes 0 to 3 of a pixel go to these components. A pixel of more than four sample
// bytes sends its first to component 2 and the rest to component 0, which is where the decoder reads them.
constexpr int kSeparateSampleComponents[] = {2, 3, 4, 1};
// Must equal the number of entries in kSeparateSampleComponents, as the constructor indexes that
// array with any sample below this limit.
constexpr int kSeparateSampleStreams = 4;
constexpr int kFirstSampleComponent = 2;

}  // namespace

HuffmanEnc::HuffmanEnc(const Info& info, ErrorState& errors) : Huffman(info, errors)
{
    const bool tagged = info.ihdr.tag_mode != 0;
    const int components = static_cast<int>(info.components);
    // The tag is byte 0 for position 1 and the last byte otherwise. With 4 components and position
    // 1, the samples are bytes 1, 2 and 3.
    m_tagIndex = !tagged ? -1 : (info.ihdr.tag_position == 1 ? 0 : components - 1);
    // The limit of 8 is the size of m_sampleIndex and m_sampleComponent.
    for (int byte = 0; byte < components && m_sampleCount < 8; ++byte)
    {
        if (byte != m_tagIndex)
        {
            m_sampleIndex[m_sampleCount++] = byte;
        }
    }
    for (int sample = 0; sample < m_sampleCount; ++sample)
    {
        if (info.separate_streams == 0)
        {
            m_sampleComponent[sample] = 0;
        }
        else if (m_sampleCount <= kSeparateSampleStreams)
        {
            m_sampleComponent[sample] = kSeparateSampleComponents[sample];
        }
        else
        {
            m_sampleComponent[sample] = sample == 0 ? kFirstSampleComponent : 0;
        }
    }
}

// Mirrors HuffmanDec::build, with the same stream layout and table choice, so that each code is
// read from the stream it was written to.
HuffmanEnc::Build HuffmanEnc::build()
{
    m_bufferCount = m_info.separate_streams != 0 ? kComponentCount : 1;
    for (int component = m_bufferCount - 1; component >= 0; --component)
    {
        m_buffers[component] = Owned<OutCodeBuffer>::make(m_info.allocator, m_info, component, m_errors);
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
        // With a single stream every entry points to buffer 0, so the write methods need not know
        // the layout.
        m_target[component] = m_buffers[m_bufferCount == 1 ? 0 : component].get();
    }
    if (!select_tables())
    {
        return Build::Failed;
    }
    // Both order tables are cached up front, so a switch at the end of a line only moves a
    // pointer.
    fill_cache(SymbolGroup::Order, *order_table(1), m_orderCaches[0]);
    fill_cache(SymbolGroup::Order, *order_table(2), m_orderCaches[1]);
    m_orderCache = m_orderCaches[0];
    fill_cache(SymbolGroup::Run, *table(SymbolGroup::Run), m_caches[index(SymbolGroup::Run)]);
    fill_cache(SymbolGroup::Error, *table(SymbolGroup::Error), m_caches[index(SymbolGroup::Error)]);
    fill_cache(SymbolGroup::Tag, *table(SymbolGroup::Tag), m_caches[index(SymbolGroup::Tag)]);
    fill_cache(SymbolGroup::Marker, *table(SymbolGroup::Marker), m_caches[index(SymbolGroup::Marker)]);
    return Build::Done;
}

// The index is the symbol's low byte: -3 goes to entry 253. At most 256 consecutive symbols are
// entered, so no two share an entry.
void HuffmanEnc::fill_cache(SymbolGroup group, const CodeTable& codeTable, Cache& cache)
{
    // Entry (s mod 256) for each of the group's symbols from its first one on; the others stay undefined.
    const std::int32_t first = first_symbol(group);
    const std::int32_t count =
        symbol_count(group) < static_cast<std::int32_t>(kCacheSize) ? symbol_count(group) : kCacheSize;
    for (std::int32_t symbol = first; symbol < first + count; ++symbol)
    {
        Code code{};
        CodeEntry& entry = cache[static_cast<std::uint8_t>(symbol)];
        // A symbol that no row covers leaves its entry undefined, and write_cached then reports
        // error 90 and writes no bits.
        entry.defined = code_by_rule(codeTable, rows(group), symbol, code);
        // Entries hold 16-bit values, so a table whose cached codes are longer than that would not
        // fit this cache.
        entry.value = static_cast<std::uint16_t>(code.value);
        entry.length = static_cast<std::uint8_t>(code.length);
    }
}

// The slow path for run lengths of 256 and more, which have no cache entry. Nothing is written
// when no row covers the symbol.
void HuffmanEnc::write_by_rule(SymbolGroup group, std::int32_t symbol, OutCodeBuffer& buffer)
{
    Code code{};
    if (!code_by_rule(*table(group), rows(group), symbol, code))
    {
        m_errors.fail(kErrorUndefinedSymbol);
        return;
    }
    buffer.write_bits(code.length, code.value);
}

void HuffmanEnc::write_symbol(SymbolGroup group, std::int32_t symbol, OutCodeBuffer& buffer)
{
    const std::int32_t first = first_symbol(group);
    // The range test must precede the cache access, because the index keeps only the low byte:
    // symbol 300 would otherwise be written as symbol 44.
    if (symbol < first || symbol >= first + symbol_count(group))
    {
        m_errors.fail(kErrorUndefinedSymbol);
        return;
    }
    write_cached(m_caches[index(group)], symbol, buffer);
}

// The tag is written before or after the samples according to its place in the pixel, and goes to
// stream 0. The order matters wherever codes share a stream, since they carry no mark of which
// byte they belong to.
void HuffmanEnc::write_literal(const std::uint8_t* difference)
{
    if (m_tagIndex == 0)
    {
        write_symbol(SymbolGroup::Tag, difference[0], *m_target[0]);
    }
    // Every signed byte has a code in every error table, so the entries need no check.
    const Cache& errors = m_caches[index(SymbolGroup::Error)];
    for (int sample = 0; sample < m_sampleCount; ++sample)
    {
        // The raw difference byte is already the cache index: byte 253 stands for -3, whose code
        // fill_cache put in entry 253.
        const CodeEntry& entry = errors[difference[m_sampleIndex[sample]]];
        m_target[m_sampleComponent[sample]]->put_code(entry.length, entry.value);
    }
    if (m_tagIndex > 0)
    {
        write_symbol(SymbolGroup::Tag, difference[m_tagIndex], *m_target[0]);
    }
}

bool HuffmanEnc::write_marker(std::int32_t marker)
{
    // Checked before the order symbol goes out. write_symbol would refuse the marker too, but by
    // then the stream would announce a marker that never follows.
    if (marker < 0 || marker >= symbol_count(SymbolGroup::Marker))
    {
        m_errors.fail(kErrorUndefinedSymbol);
        return false;
    }
    // Uses the order table now in force, so the order symbol is readable in the same way as those
    // before it.
    write_cached(m_orderCache, kOrderMarker, *m_target[0]);
    write_symbol(SymbolGroup::Marker, marker, *m_target[0]);
    return true;
}

void HuffmanEnc::write_bytes(const std::uint8_t* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m_target[0]->write_bits(8, bytes[i]);
    }
}

void HuffmanEnc::align()
{
    for (int component = 0; component < m_bufferCount; ++component)
    {
        m_buffers[component]->align();
    }
}

// number must be 1 or 2, as it indexes m_orderCaches unchecked. Number, table and cache change
// together, so that order_table_number() and table() agree with the codes being written.
void HuffmanEnc::select_order(std::uint32_t number)
{
    m_orderTable = number;
    m_tables[index(SymbolGroup::Order)] = order_table(number);
    m_orderCache = m_orderCaches[number - 1];
}

// 12 order-0 runs and 3 literals in a line give 9, enough to go from table 2 to table 1. The test
// on the current table matters as well: HuffmanDec::switch_order toggles, so a marker sent without
// a real change would put the two sides out of step.
void HuffmanEnc::end_line()
{
    // The switch marker is coded with the table in use before the switch.
    if (m_counter >= kOrderSwitchCount && m_orderTable == 2)
    {
        write_marker(0);
        select_order(1);
    }
    else if (m_counter <= -kOrderSwitchCount && m_orderTable == 1)
    {
        write_marker(0);
        select_order(2);
    }
    // Cleared whether or not a switch took place, so each line is judged on its own counts.
    m_counter = 0;
}

std::int64_t HuffmanEnc::flush()
{
    std::int64_t total = 0;
    for (int component = m_bufferCount - 1; component >= 0; --component)
    {
        // A failed flush does not end the loop; the remaining streams are still flushed. The total
        // is signed so that it can take in the -1 of a failure.
        total += m_buffers[component]->flush_buffer();
    }
    return total;
}

// One stream with bits is enough to answer true.
bool HuffmanEnc::has_bits() const
{
    for (int component = 0; component < m_bufferCount; ++component)
    {
        if (m_buffers[component]->has_bits())
        {
            return true;
        }
    }
    return false;
}

// Returns to order table 1, as HuffmanDec::reset does, so both sides have to reset at the same
// point of the data. The count of an unfinished line is dropped, or it would influence the first
// switch afterwards.
void HuffmanEnc::reset()
{
    select_order(1);
    for (int component = 0; component < m_bufferCount; ++component)
    {
        m_buffers[component]->reset();
    }
    m_counter = 0;
}

void HuffmanEnc::set_output(OutputCallback callback, void* const users[kComponentCount])
{
    for (int component = 0; component < m_bufferCount; ++component)
    {
        // With a single stream only users[0] is read; a null array is allowed and gives null user
        // pointers.
        m_buffers[component]->set_output(callback, users != nullptr ? users[component] : nullptr);
    }
}

std::uint32_t HuffmanEnc::stream_size(int component) const
{
    // The limit is the number of buffers, not of components, so with a single stream components
    // from 1 up report 0. Before build the count is 0 and so is every size.
    if (component < 0 || component >= m_bufferCount)
    {
        return 0;
    }
    return m_buffers[component]->bytes_so_far();
}

// With a single stream this equals stream_size(0).
std::uint32_t HuffmanEnc::total_size() const
{
    std::uint32_t total = 0;
    for (int component = 0; component < m_bufferCount; ++component)
    {
        total += m_buffers[component]->bytes_so_far();
    }
    return total;
}

}  // namespace alla

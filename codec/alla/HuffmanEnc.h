#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Huffman.h"
#include "alla/OutCodeBuffer.h"

namespace alla
{

// The encoder's entropy coder: turns order symbols, run lengths, literal differences, tags and markers into codes
// on one or five code streams, and switches between the two order tables at the ends of lines.
class HuffmanEnc final : public Huffman
{
public:
    static constexpr std::int32_t kErrorUndefinedSymbol = 90;

    enum class Build
    {
        Done,
        OutOfMemory,  // an object could not be allocated
        Failed,       // a buffer or table recorded its own error
    };

    HuffmanEnc(const Info& info, ErrorState& errors);
    HuffmanEnc(const HuffmanEnc&) = delete;
    HuffmanEnc& operator=(const HuffmanEnc&) = delete;

    // Creates the code buffers and selects the tables; the encoder calls it once, right after construction.
    Build build();

    void write_run(std::int32_t order, std::uint32_t length)
    {
        if (order == 0)
        {
            ++m_counter;
        }
        write_cached(m_orderCache, order, *m_target[0]);
        if (length < kCacheSize)
        {
            const CodeEntry& entry = m_caches[index(SymbolGroup::Run)][length];
            m_target[0]->put_code(entry.length, entry.value);
        }
        else
        {
            write_by_rule(SymbolGroup::Run, static_cast<std::int32_t>(length), *m_target[0]);
        }
    }
    void write_order(std::int32_t order)
    {
        if (order == kOrderLiteral)
        {
            --m_counter;
        }
        write_cached(m_orderCache, order, *m_target[0]);
    }
    // difference: the pixel's difference bytes (components of them; the tag byte already masked).
    void write_literal(const std::uint8_t* difference);
    // Order symbol 6 and the marker's code; nothing (error 90) for a marker the marker table has no code for.
    bool write_marker(std::int32_t marker);
    // Bytes as 8 bits each, into stream 0.
    void write_bytes(const std::uint8_t* bytes, std::uint32_t count);
    // The first (components) bytes of a pixel as 8 bits each, into stream 0.
    void write_raw_pixel(const std::uint8_t* pixel) { write_bytes(pixel, m_info.components); }
    void align();
    // The order-table choice at the end of every line.
    void end_line();
    // Flushes every stream, the last first; the sum of their totals (a failed flush counts -1).
    std::int64_t flush();
    bool has_bits() const;
    void reset();
    void set_output(OutputCallback callback, void* const users[kComponentCount]);
    std::uint32_t stream_size(int component) const;
    std::uint32_t total_size() const;

private:
    static constexpr std::uint32_t kCacheSize = 256;
    // A line with this many more order-0 runs than literals moves to order table 1, the reverse to table 2.
    static constexpr std::int32_t kOrderSwitchCount = 9;

    struct CodeEntry
    {
        std::uint16_t value;
        std::uint8_t length;
        bool defined;
    };
    using Cache = CodeEntry[kCacheSize];

    void write_cached(const CodeEntry* cache, std::int32_t symbol, OutCodeBuffer& buffer)
    {
        const CodeEntry& entry = cache[static_cast<std::uint8_t>(symbol)];
        if (!entry.defined)
        {
            m_errors.fail(kErrorUndefinedSymbol);
            return;
        }
        buffer.put_code(entry.length, entry.value);
    }
    void write_by_rule(SymbolGroup group, std::int32_t symbol, OutCodeBuffer& buffer);
    void write_symbol(SymbolGroup group, std::int32_t symbol, OutCodeBuffer& buffer);
    void fill_cache(SymbolGroup group, const CodeTable& table, Cache& cache);
    void select_order(std::uint32_t number);

    Owned<OutCodeBuffer> m_buffers[kComponentCount];
    OutCodeBuffer* m_target[kComponentCount] = {};  // the buffer each component's codes go to
    int m_bufferCount = 0;
    Cache m_caches[kSymbolGroupCount] = {};
    Cache m_orderCaches[2] = {};  // order tables 1 and 2, built once
    const CodeEntry* m_orderCache = nullptr;
    std::int32_t m_counter = 0;
    int m_sampleComponent[8] = {};  // the component that receives each sample byte's code
    int m_tagIndex = -1;            // the pixel's tag byte, or -1
    int m_sampleIndex[8] = {};      // the pixel byte of each sample
    int m_sampleCount = 0;
};

}  // namespace alla

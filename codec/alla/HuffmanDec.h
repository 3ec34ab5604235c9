#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Huffman.h"
#include "alla/InCodeBuffer.h"

namespace alla
{

// The decoder's code reader: every code is found with one 6-bit peek and one table lookup; its extra bits follow.
class HuffmanDec final : public Huffman
{
public:
    static constexpr std::int32_t kErrorUndefinedCode = 150;
    static constexpr int kLookupBits = 6;
    static constexpr int kLookupSize = 1 << kLookupBits;

    enum class Build
    {
        Done,
        OutOfMemory,
        Failed,
    };

    HuffmanDec(const Info& info, ErrorState& errors);
    HuffmanDec(const HuffmanDec&) = delete;
    HuffmanDec& operator=(const HuffmanDec&) = delete;

    // Creates the code buffers and selects the tables, with their lookups.
    Build build();

    // The next symbol of the group from the component's stream. Inline, as the decoder's every pixel comes through
    // here: the code's sign bit and extra bits are read at once, as one field.
    std::int32_t read_symbol(SymbolGroup group, int component)
    {
        InCodeBuffer& stream = *m_source[component];
        const Lookup& entry = m_lookups[index(group)][stream.read_bits(kLookupBits)];
        if (!entry.defined)
        {
            return undefined_code();
        }
        stream.give_back(kLookupBits - entry.length);
        // Reading no bits is harmless, and cheaper than a branch on the code's row.
        const std::uint32_t tail = stream.read_bits(entry.tailBits);
        if (stream.overrun())
        {
            // The code ran past the end of the stream: the stream is truncated or damaged.
            return undefined_code();
        }
        const std::int32_t magnitude = entry.base + static_cast<std::int32_t>(tail & entry.extraMask);
        const std::int32_t negative =
            static_cast<std::int32_t>(((tail >> entry.extra) & entry.signMask) | entry.negative);
        return (magnitude ^ -negative) + negative;
    }
    // The next 8 bits of the component's stream.
    std::uint8_t read_byte(int component) { return static_cast<std::uint8_t>(m_source[component]->read_bits(8)); }
    void align();
    // Order table 1 becomes 2 and back.
    void switch_order();
    // Order table 1 again; every stream emptied.
    void reset();
    void set_input(InputCallback callback, void* const users[kComponentCount]);

    // Zero for a component without its own stream.
    std::uint32_t consumed(int component) const;
    std::uint32_t delivered(int component) const;
    bool has_own_stream(int component) const { return component >= 0 && component < m_bufferCount; }

private:
    // What the 6-bit prefix tells of its code: its length, and how to read the rest of the symbol.
    struct Lookup
    {
        std::int32_t base;
        std::uint32_t extraMask;
        std::uint8_t length;
        std::uint8_t extra;
        std::uint8_t tailBits;  // the sign bit, if any, and the extra bits
        std::uint8_t signMask;  // 1 when a sign bit follows the code (1 = negative)
        std::uint8_t negative;  // 1 when, without a sign bit, the row's symbols are negative
        bool defined;
    };

    bool build_lookup(SymbolGroup group);
    std::int32_t undefined_code()
    {
        m_errors.fail(kErrorUndefinedCode);
        return 0;
    }

    Owned<InCodeBuffer> m_buffers[kComponentCount];
    InCodeBuffer* m_source[kComponentCount] = {};
    int m_bufferCount = 0;
    Lookup m_lookups[kSymbolGroupCount][kLookupSize] = {};
};

}  // namespace alla

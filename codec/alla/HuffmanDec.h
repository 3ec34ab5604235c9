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

    // The next symbol of the group from the component's stream.
    std::int32_t read_symbol(SymbolGroup group, int component);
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
    struct Lookup
    {
        std::uint8_t row;
        std::uint8_t length;
        bool defined;
    };

    bool build_lookup(SymbolGroup group);

    Owned<InCodeBuffer> m_buffers[kComponentCount];
    InCodeBuffer* m_source[kComponentCount] = {};
    int m_bufferCount = 0;
    Lookup m_lookups[kSymbolGroupCount][kLookupSize] = {};
};

}  // namespace alla

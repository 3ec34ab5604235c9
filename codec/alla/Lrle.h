#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/CodeTables.h"
#include "alla/InImageBuffer.h"
#include "alla/Predictor.h"

namespace alla
{

class HuffmanEnc;

// The encoder's reference model: the line buffer, five references in a move-to-front list, and the coding state
// (a pending run that may go on into the next line, and the order offset).
class Lrle
{
public:
    enum class Build
    {
        Done,
        OutOfMemory,
        Failed,
    };

    Lrle(const Info& info, ErrorState& errors);
    Lrle(const Lrle&) = delete;
    Lrle& operator=(const Lrle&) = delete;

    // Creates the line buffer and the references, resets, applies the initial order and fills the lines.
    Build build();

    // The list back to APRM order, no pending run, offset 0, the differ chosen again, both lines the fill pixel.
    void reset();
    // Each reference takes its APRM code again; the list order and the RUC colours stay. Error 190 for a second
    // RUC reference.
    bool apply_initial_order();

    InImageBuffer& buffer() { return *m_buffer; }

    // Codes the current line with runs and literals (step 2 of a coded line).
    void code_line(HuffmanEnc& huffman);
    // Writes the pending run, if any; the state becomes empty and the order offset 0 (before a marker).
    void flush_pending(HuffmanEnc& huffman);
    bool has_pending_run() const { return m_order < kOrderLiteral; }

private:
    template <class P>
    void code_line_kernel(HuffmanEnc& huffman);
    template <class P>
    void code_literal(HuffmanEnc& huffman, const std::uint8_t* cur, std::uint32_t x);
    void literal_differences(const std::uint8_t* pixel, const std::uint8_t* base, std::uint8_t* differences) const;
    void move_to_front(int index);
    void write_run(HuffmanEnc& huffman);

    const Info& m_info;
    ErrorState& m_errors;
    Owned<InImageBuffer> m_buffer;
    Predictor* m_list[kReferenceCount] = {};
    Predictor* m_differ = nullptr;
    Owned<Predictor> m_references[kReferenceCount];
    std::int32_t m_order = kOrderNone;  // the pending run's order symbol, or kOrderNone
    std::uint32_t m_runLength = 0;
    std::int32_t m_offset = 0;  // 0 or -1
    int m_rucIndex = -1;
    int m_tagIndex = -1;
    std::uint8_t m_tagMask = 0;
    bool m_subtractOnly = false;  // every byte differenced by subtraction: the literal is one word operation
};

}  // namespace alla

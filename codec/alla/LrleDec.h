#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Distributor.h"
#include "alla/OutImageBuffer.h"

namespace alla
{

class HuffmanDec;

// The decoding form of the line model: the decoder's line buffer and five references in a move-to-front list,
// changed at exactly the points where the encoder's model changes.
class LrleDec
{
public:
    enum class Build
    {
        Done,
        OutOfMemory,
        Failed,
    };

    LrleDec(const Info& info, ErrorState& errors);
    LrleDec(const LrleDec&) = delete;
    LrleDec& operator=(const LrleDec&) = delete;

    Build build();
    // The list back to APRM order, no pending run, offset 0, the differ chosen again, both lines the fill pixel.
    void reset();
    // Each reference takes its APRM code again (error 190 for a second RUC reference); the list order stays.
    bool apply_initial_order();

    OutImageBuffer& buffer() { return *m_buffer; }
    // Points every reference at the current line.
    void start_line();

    // The rest of a run that spans lines, up to count pixels from position 0; returns the pixels written.
    std::uint32_t continue_run(std::uint32_t count);
    // A run symbol at x: writes up to the line's end and keeps the rest. Returns the pixels written, or 0 after
    // an error.
    std::uint32_t run(std::int32_t order, std::uint32_t length, std::uint32_t x);
    // A literal at x from its difference bytes (components of them).
    void literal(const std::uint8_t* differences, std::uint32_t x);

    void set_offset(std::int32_t offset) { m_offset = offset; }
    std::uint32_t pending_pixels() const { return m_remaining; }

private:
    const Info& m_info;
    ErrorState& m_errors;
    Owned<OutImageBuffer> m_buffer;
    Owned<Distributor> m_references[kReferenceCount];
    Distributor* m_list[kReferenceCount] = {};
    Distributor* m_differ = nullptr;
    std::uint32_t m_remaining = 0;  // pixels of the last run still to be written in later lines
    std::int32_t m_offset = 0;
    int m_rucIndex = -1;
    int m_tagIndex = -1;
    std::uint8_t m_tagMask = 0;
};

}  // namespace alla

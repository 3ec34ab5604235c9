#pragma once

#include <cstdint>

#include "alla/Buffer.h"

namespace alla
{

// Reads one code stream, most significant bit first, two bytes at a time from a chunk of code chunk bytes that
// the input callback refills. Bits asked for past the end of the stream read as 1, so that a code may be peeked
// at across the end; but a code that uses them is not in the stream (overrun), and the code reader refuses it:
// the all-ones code of marker table 6 is a table switch, which does not advance the line, so a truncated stream
// read on would keep the decoder going for ever.
class InCodeBuffer final : public CodeBuffer
{
public:
    InCodeBuffer(const Info& info, int component, ErrorState& errors);

    void set_input(InputCallback callback, void* user)
    {
        m_callback = callback;
        m_user = user;
    }

    // The next count bits (count at most 16).
    std::uint32_t read_bits(std::uint32_t count)
    {
        m_count -= static_cast<std::int32_t>(count);
        if (m_count < 0)
        {
            m_accumulator = (m_accumulator << 16) | next_two_bytes();
            m_count += 16;
        }
        return (m_accumulator >> m_count) & ((std::uint32_t{1} << count) - 1);
    }
    // The last count bits read are read again next time.
    void give_back(std::uint32_t count) { m_count += static_cast<std::int32_t>(count); }
    // Drops what is left of the current byte.
    void align() { m_count &= ~7; }
    // No buffered bytes, no bits, both byte counts 0.
    void reset();

    // Bytes of the stream used so far.
    std::uint32_t consumed() const { return m_taken - static_cast<std::uint32_t>(m_count / 8); }
    // Bytes the callback delivered.
    std::uint32_t delivered() const { return m_delivered; }
    // Bits past the end of the stream have been used.
    bool overrun() const { return consumed() > m_delivered; }

private:
    static constexpr std::uint32_t kMissingByte = 0xFF;

    std::uint32_t next_two_bytes()
    {
        if (m_end - m_read >= 2)
        {
            m_taken += 2;
            const std::uint32_t pair = (std::uint32_t{m_read[0]} << 8) | m_read[1];
            m_read += 2;
            return pair;
        }
        return next_two_bytes_refilled();
    }
    // The two bytes across the end of the chunk, or past the end of the stream.
    std::uint32_t next_two_bytes_refilled();
    std::uint32_t refill(std::uint8_t* destination, std::uint32_t count);

    InputCallback m_callback;
    const std::uint8_t* m_read = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::uint32_t m_accumulator = 0;
    std::int32_t m_count = 0;  // bits of the accumulator not yet used
    std::uint32_t m_taken = 0;
    std::uint32_t m_delivered = 0;
};

}  // namespace alla

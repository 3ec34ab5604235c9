#pragma once

#include <cstdint>
#include <cstring>

#include "alla/Buffer.h"

namespace alla
{

// Writes one code stream: bits packed most significant first, handed to the output callback a chunk at a time.
class OutCodeBuffer final : public CodeBuffer
{
public:
    static constexpr std::int32_t kErrorChunkDelivery = 180;
    static constexpr std::int32_t kErrorFlushDelivery = 171;

    OutCodeBuffer(const Info& info, int component, ErrorState& errors);

    // The low count bits of value (count 1 to 32) follow the bits already written.
    void write_bits(std::uint32_t count, std::uint32_t value)
    {
        m_accumulator = (m_accumulator << count) | (value & low_mask(count));
        m_pendingBits += count;
        m_bitsWritten += count;
        if (m_pendingBits >= kWordBits)
        {
            m_pendingBits -= kWordBits;
            word_out(static_cast<std::uint32_t>(m_accumulator >> m_pendingBits));
        }
    }
    // As write_bits, for a value that has no bits above the count.
    void put_code(std::uint32_t count, std::uint32_t value)
    {
        m_accumulator = (m_accumulator << count) | value;
        m_pendingBits += count;
        m_bitsWritten += count;
        if (m_pendingBits >= kWordBits)
        {
            m_pendingBits -= kWordBits;
            word_out(static_cast<std::uint32_t>(m_accumulator >> m_pendingBits));
        }
    }
    // Pads with 1 bits to the next byte boundary (nothing when already on one).
    void align()
    {
        const std::uint32_t padding = (kByteBits - m_bitsWritten % kByteBits) % kByteBits;
        if (padding != 0)
        {
            write_bits(padding, low_mask(padding));
        }
    }
    // Aligns, puts out the bytes still held and delivers the rest of the chunk. Returns the stream's total bytes, or
    // -1 when the callback did not take them (error 171).
    std::int64_t flush_buffer();
    // Empties the stream; bits not yet delivered are dropped.
    void reset();
    void set_output(OutputCallback callback, void* user)
    {
        m_callback = callback;
        m_user = user;
    }

    std::uint32_t bytes_so_far() const
    {
        return static_cast<std::uint32_t>((m_bitsWritten + kByteBits - 1) / kByteBits);
    }
    bool has_bits() const { return m_bitsWritten != 0; }

private:
    static constexpr std::uint32_t kWordBits = 32;
    static constexpr std::uint32_t kByteBits = 8;

    static std::uint32_t low_mask(std::uint32_t count)
    {
        return count >= kWordBits ? 0xFFFFFFFFu : (std::uint32_t{1} << count) - 1;
    }
    void word_out(std::uint32_t word)
    {
        if (m_position == nullptr)
        {
            return;
        }
        // Most significant byte first.
        const std::uint32_t bigEndian =
            (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
        std::memcpy(m_position, &bigEndian, sizeof(bigEndian));
        m_position += sizeof(bigEndian);
        m_bytesWritten += sizeof(bigEndian);
        if (m_position == chunk_start() + m_chunkSize)
        {
            deliver_chunk();
        }
    }
    void byte_out(std::uint8_t byte);
    void deliver_chunk();
    std::int32_t deliver(std::uint32_t count);

    OutputCallback m_callback;
    std::uint8_t* m_position = nullptr;
    std::uint64_t m_accumulator = 0;
    std::uint32_t m_pendingBits = 0;  // bits of the accumulator not yet put out
    std::uint64_t m_bitsWritten = 0;
    std::uint32_t m_bytesWritten = 0;
    std::uint32_t m_bytesDelivered = 0;
};

}  // namespace alla

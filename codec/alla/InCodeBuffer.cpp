#include "alla/InCodeBuffer.h"

#include <algorithm>

namespace alla
{

InCodeBuffer::InCodeBuffer(const Info& info, int component, ErrorState& errors)
    : CodeBuffer(info, info.in_user[component], errors), m_callback(info.callback_in)
{
    reset();
}

void InCodeBuffer::reset()
{
    m_read = ready() ? chunk_start() : nullptr;
    m_end = m_read;
    m_accumulator = 0;
    m_count = 0;
    m_taken = 0;
    m_delivered = 0;
}

std::uint32_t InCodeBuffer::refill(std::uint8_t* destination, std::uint32_t count)
{
    if (m_callback == nullptr || destination == nullptr)
    {
        return 0;
    }
    // A callback that claims more than it was asked for, or a negative count, delivers only what fits.
    const std::int32_t got = m_callback(destination, static_cast<std::int32_t>(count), m_user);
    const auto delivered =
        static_cast<std::uint32_t>(std::clamp<std::int32_t>(got, 0, static_cast<std::int32_t>(count)));
    m_delivered += delivered;
    return delivered;
}

std::uint32_t InCodeBuffer::next_two_bytes_refilled()
{
    m_taken += 2;
    std::uint8_t* chunk = m_read == nullptr ? nullptr : chunk_start();
    if (m_read != nullptr && m_end - m_read == 1)
    {
        // The last byte of the chunk is the high byte; the refilled chunk's first byte the low one.
        const std::uint32_t high = m_read[0];
        const std::uint32_t got = refill(chunk, m_chunkSize);
        m_read = chunk;
        m_end = chunk + got;
        if (got == 0)
        {
            return (high << 8) | kMissingByte;
        }
        return (high << 8) | *m_read++;
    }
    std::uint32_t got = refill(chunk, m_chunkSize);
    if (got == 1)
    {
        got += refill(chunk + 1, m_chunkSize - 1);
    }
    m_read = chunk;
    m_end = chunk == nullptr ? nullptr : chunk + got;
    std::uint32_t pair = 0;
    for (int byte = 0; byte < 2; ++byte)
    {
        pair = (pair << 8) | (m_read < m_end ? *m_read++ : kMissingByte);
    }
    return pair;
}

}  // namespace alla

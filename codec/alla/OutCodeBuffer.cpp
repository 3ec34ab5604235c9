/*
 * Carries finished code bytes from the bit accumulator to the output callback. Bytes gather in one
 * chunk, which is delivered when full and then reused from its start. flush_buffer pads the last
 * byte and delivers the partial chunk. A callback that takes fewer bytes than offered is recorded
 * in the shared error state.
 */
#include "alla/OutCodeBuffer.h"

namespace alla
{

OutCodeBuffer::OutCodeBuffer(const Info& info, int component, ErrorState& errors)
    : CodeBuffer(info, info.out_user[component], errors), m_callback(info.callback_out)
{
    reset();
}

void OutCodeBuffer::reset()
{
    // A null position marks a buffer that is not ready; the byte and word writers then drop their
    // output.
    m_position = ready() ? chunk_start() : nullptr;
    m_accumulator = 0;
    m_pendingBits = 0;
    m_bitsWritten = 0;
    m_bytesWritten = 0;
    m_bytesDelivered = 0;
}

std::int32_t OutCodeBuffer::deliver(std::uint32_t count)
{
    if (m_callback == nullptr)
    {
        return count == 0 ? 0 : -1;
    }
    return m_callback(chunk_start(), static_cast<std::int32_t>(count), m_user);
}

void OutCodeBuffer::deliver_chunk()
{
    if (deliver(m_chunkSize) != static_cast<std::int32_t>(m_chunkSize))
    {
        m_errors.fail(kErrorChunkDelivery);
    }
    m_bytesDelivered += m_chunkSize;
    // Rewinds even after a failed delivery, so later writes stay inside the chunk.
    m_position = chunk_start();
}

void OutCodeBuffer::byte_out(std::uint8_t byte)
{
    if (m_position == nullptr)
    {
        return;
    }
    *m_position++ = byte;
    ++m_bytesWritten;
    if (m_position == chunk_start() + m_chunkSize)
    {
        deliver_chunk();
    }
}

std::int64_t OutCodeBuffer::flush_buffer()
{
    if (m_position == nullptr)
    {
        return -1;
    }
    align();
    // After padding, whole bytes remain, at most three: 13 bits become 16 and leave here as two
    // bytes.
    while (m_pendingBits >= kByteBits)
    {
        m_pendingBits -= kByteBits;
        byte_out(static_cast<std::uint8_t>(m_accumulator >> m_pendingBits));
    }
    // With 1024-byte chunks, 2500 bytes written leave 452 to deliver. A total on a chunk boundary
    // leaves 0, as that chunk has already gone out.
    const std::uint32_t rest = m_bytesWritten % m_chunkSize;
    const bool taken = deliver(rest) == static_cast<std::int32_t>(rest);
    m_bytesDelivered += rest;
    m_position = chunk_start();
    if (!taken)
    {
        m_errors.fail(kErrorFlushDelivery);
        return -1;
    }
    return m_bytesWritten;
}

}  // namespace alla

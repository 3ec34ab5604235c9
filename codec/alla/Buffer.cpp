/*
 * Takes a buffer's storage at construction and records a failure in the error state, so whoever
 * creates a buffer must ask ready() before using it.
 */
#include "alla/Buffer.h"

namespace alla
{

Buffer::Buffer(const Info& info, std::uint64_t storageSize, void* user, ErrorState& errors)
    : m_info(info), m_user(user), m_errors(errors)
{
    // The limit is tested first, so an oversized request is neither narrowed to size_t nor passed
    // to the allocator.
    if (storageSize > kMaxBufferBytes ||
        !m_storage.allocate_bytes(static_cast<std::size_t>(storageSize), info.allocator))
    {
        m_errors.fail(kErrorBufferAlloc);
    }
}

CodeBuffer::CodeBuffer(const Info& info, void* user, ErrorState& errors)
    : Buffer(info, std::uint64_t{info.code_chunk_bytes} + kChunkLead, user, errors), m_chunkSize(info.code_chunk_bytes)
{
}

}  // namespace alla

#pragma once

#include <cstddef>
#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/ErrorState.h"
#include "alla/Info.h"

namespace alla
{

// Error code of a buffer whose storage cannot be had.
inline constexpr std::int32_t kErrorBufferAlloc = 130;
// No buffer of the codec is larger than this; a larger request fails like a failed allocation.
inline constexpr std::uint64_t kMaxBufferBytes = std::uint64_t{1} << 30;

// The base of the codec's buffers: storage taken through the coder's allocator and the user value of the
// component the buffer serves. The coder's record outlives every buffer.
class Buffer
{
public:
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer() = default;

    // False when the storage could not be had (error 130 was recorded).
    bool ready() const { return m_storage.data() != nullptr; }
    std::size_t storage_size() const { return m_storage.size(); }

protected:
    Buffer(const Info& info, std::uint64_t storageSize, void* user, ErrorState& errors);

    const Info& m_info;
    ByteBlock m_storage;
    void* m_user;
    ErrorState& m_errors;
};

// A buffer of one code stream: a chunk of code chunk bytes, with four unused bytes ahead of it.
class CodeBuffer : public Buffer
{
protected:
    static constexpr std::uint32_t kChunkLead = 4;

    CodeBuffer(const Info& info, void* user, ErrorState& errors);

    std::uint8_t* chunk_start() const { return m_storage.data() + kChunkLead; }

    std::uint32_t m_chunkSize;
};

}  // namespace alla

/*
 * Takes memory from the caller's functions or from malloc. Both directions make the same test on
 * the record, so a block must go back with the record it came from.
 */
#include "alla/AllocatorRecord.h"

#include <cstdlib>

namespace alla
{

void* allocate(std::size_t bytes, const AllocatorRecord* record)
{
    if (record != nullptr && record->allocate != nullptr)
    {
        return record->allocate(bytes, record->allocate_user);
    }
    return std::malloc(bytes);
}

void release(void* pointer, const AllocatorRecord* record)
{
    if (pointer == nullptr)
    {
        return;
    }
    if (record != nullptr && record->allocate != nullptr)
    {
        // Without a release function the block is left to the caller's allocator; it did not come
        // from malloc, so free must not see it.
        if (record->release != nullptr)
        {
            record->release(pointer, record->release_user);
        }
        return;
    }
    std::free(pointer);
}

bool ByteBlock::allocate_bytes(std::size_t size, const AllocatorRecord* record)
{
    // The old block goes back through its own record, before m_record is replaced. If the new
    // allocation fails, the block is empty with size 0.
    release(m_bytes, m_record);
    m_bytes = static_cast<std::uint8_t*>(allocate(size, record));
    m_record = record;
    m_size = m_bytes == nullptr ? 0 : size;
    return m_bytes != nullptr;
}

}  // namespace alla

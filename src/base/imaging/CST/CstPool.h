#pragma once

#include <cstddef>
#include <cstdint>

// The colour engine's private memory pool: a free-list allocator in 16-byte units inside one buffer that the
// engine's owner allocates. Free blocks form a circular list in address order, closed by a sentinel of size 0;
// a request takes the best fit, split at its tail, and a release merges with both neighbours. The arena grows
// into the untouched tail of the buffer, never shrinks, and is discarded with the buffer. These functions never
// use the process heap and never throw.
namespace base::imaging::cst
{

// The header unit in front of every block, free or in use.
struct CstPoolHeader
{
    CstPoolHeader* pNext;  // the next free block, meaningful while this block is free
    std::uint32_t size;    // in units, the header included
};

inline constexpr std::size_t kCstPoolUnit = 16;  // bytes
static_assert(sizeof(CstPoolHeader) == kCstPoolUnit, "a header is exactly one unit");

// The pool record, written into the buffer behind the root.
struct CstPool
{
    std::byte* pArenaStart;   // first 16-byte boundary behind this record
    CstPoolHeader sentinel;   // closes the free list; size 0
    CstPoolHeader* pRover;    // where the next search starts; null until the first allocation
    std::int32_t usedUnits;   // units of the arena already handed to the free list
    std::int32_t limitUnits;  // the arena never grows past this
};

// A context of the engine: a name and a work block, all three allocated from one pool.
struct CstPoolContext
{
    CstPool* pPool;
    char* pName;
    std::byte* pWork;
};

// What the buffer begins with.
struct CstPoolRoot
{
    CstPool* pPool;
    CstPoolContext* pContext;  // the context made at set-up; null when that failed
};

inline constexpr std::size_t kCstPoolBufferSize = 0x800000;  // 8 MiB
// Keeps the arena (8,388,528 bytes) inside the buffer behind the root and the record.
inline constexpr std::int32_t kCstPoolLimitUnits = 0x7FFFB;
inline constexpr std::uint32_t kCstPoolGrowthUnits = 1024;  // the least the arena grows by at a time
inline constexpr std::size_t kCstPoolWorkSize = 5600;       // bytes of a context's work block
inline constexpr std::size_t kCstPoolMaxNameBlock = 260;    // name, its NUL and 16 bytes at most

// Writes the root and the pool record at the start of a buffer of kCstPoolBufferSize bytes, aligned to 16, and
// answers the root. The root's context is null.
CstPoolRoot* CstPool_Initialize(std::byte* pBuffer);

// At least `size` bytes aligned to 16, or null when the arena would pass its limit (the pool is then unchanged).
void* CstPool_Alloc(CstPool* pPool, std::uint32_t size);

// Returns a block of CstPool_Alloc of the same pool; null does nothing.
void CstPool_Free(CstPool* pPool, void* pBlock);

// A context with a copy of the NUL-terminated name and its work block, or null for a name of more than 243
// characters or when the pool is exhausted (having returned what it took).
CstPoolContext* CstPool_CreateContext(CstPool* pPool, const char* pName);

// Returns the name copy, the work block and the context to their pool; null does nothing.
void CstPool_DestroyContext(CstPoolContext* pContext);

}  // namespace base::imaging::cst

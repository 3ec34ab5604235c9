/*
 * Backs the process heap, global memory and task memory with the C library's allocator. Heap calls
 * accept one handle, the address of g_processHeap, and HeapAlloc and HeapReAlloc first consult a
 * per-thread counter that can make them fail. A global handle points to a GlobalBlock whose data
 * is a separate allocation, which ResizeBlock may move. A pointer from GlobalLock therefore holds
 * only until the next resize.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include <tesklayer/Host.h>
#include "Layer.h"
#include "core/GlobalBlock.h"

namespace
{

constexpr DWORD kHeapZeroMemory = 0x00000008;
constexpr DWORD kErrorNotLocked = 158;
// Only the address matters, as the heap's handle; the value is never read.
int g_processHeap;
thread_local unsigned t_failingHeapCalls = 0;

// Whether this heap call is one that a test asked to fail.
bool HeapCallFails()
{
    if (t_failingHeapCalls == 0)
    {
        return false;
    }
    --t_failingHeapCalls;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

}  // namespace

namespace tesklayer
{

// Replaces the calling thread's count, so 0 cancels what is left. With 2, the next two HeapAlloc
// or HeapReAlloc calls with valid arguments fail and the third is served.
void FailHeapAllocations(unsigned count)
{
    t_failingHeapCalls = count;
}

}  // namespace tesklayer

namespace tesklayer::detail
{

GlobalBlock* ToBlock(HGLOBAL handle)
{
    return static_cast<GlobalBlock*>(handle);
}

bool ResizeBlock(GlobalBlock& block, std::size_t size)
{
    // Keep at least one byte so that a locked empty block still has an address.
    void* data = std::realloc(block.data, size ? size : 1);
    if (!data)
    {
        return false;
    }
    // New bytes read as zero: growing from 4 to 10 clears bytes 4 to 9. A fresh block starts at
    // size 0, so GlobalAlloc's memory is zeroed whatever its flags.
    if (size > block.size)
    {
        std::memset(static_cast<std::byte*>(data) + block.size, 0, size - block.size);
    }
    block.data = static_cast<std::byte*>(data);
    block.size = size;
    return true;
}

}  // namespace tesklayer::detail

using tesklayer::detail::GlobalBlock;
using tesklayer::detail::ToBlock;

extern "C"
{
    HANDLE WINAPI GetProcessHeap()
    {
        return &g_processHeap;
    }

    LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
    {
        if (heap != &g_processHeap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (HeapCallFails())
        {
            return nullptr;
        }
        void* memory = (flags & kHeapZeroMemory) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
        if (!memory)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
        return memory;
    }

    LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD, LPVOID memory, SIZE_T bytes)
    {
        if (heap != &g_processHeap || !memory)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (HeapCallFails())
        {
            return nullptr;
        }
        // A failed realloc leaves the old memory allocated, so the caller still owns it.
        void* moved = std::realloc(memory, bytes ? bytes : 1);
        if (!moved)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
        return moved;
    }

    BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID memory)
    {
        if (heap != &g_processHeap)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        std::free(memory);
        return TRUE;
    }

    HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
    {
        auto* block = new (std::nothrow) GlobalBlock;
        if (!block || !tesklayer::detail::ResizeBlock(*block, bytes))
        {
            delete block;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        block->moveable = (flags & GMEM_MOVEABLE) != 0;
        return block;
    }

    LPVOID WINAPI GlobalLock(HGLOBAL memory)
    {
        GlobalBlock* block = ToBlock(memory);
        if (!block)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        InterlockedIncrement(&block->locks);
        return block->data;
    }

    // FALSE with NO_ERROR means that the last lock is gone. After two locks, the first unlock
    // gives TRUE, the second FALSE with NO_ERROR and the third FALSE with kErrorNotLocked.
    BOOL WINAPI GlobalUnlock(HGLOBAL memory)
    {
        GlobalBlock* block = ToBlock(memory);
        if (!block)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (block->locks <= 0)
        {
            SetLastError(kErrorNotLocked);
            return FALSE;
        }
        const LONG remaining = InterlockedDecrement(&block->locks);
        if (remaining == 0)
        {
            SetLastError(NO_ERROR);
            return FALSE;
        }
        return TRUE;
    }

    SIZE_T WINAPI GlobalSize(HGLOBAL memory)
    {
        GlobalBlock* block = ToBlock(memory);
        return block ? block->size : 0;
    }

    // Frees the data and the block without looking at the lock count.
    HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
    {
        GlobalBlock* block = ToBlock(memory);
        if (block)
        {
            std::free(block->data);
            delete block;
        }
        return nullptr;
    }

    void* WINAPI CoTaskMemAlloc(SIZE_T cb)
    {
        return std::malloc(cb ? cb : 1);
    }

    void WINAPI CoTaskMemFree(void* pv)
    {
        std::free(pv);
    }

}  // extern "C"

/*
 * Sends each request to the caller's function with its user value, or to malloc and free when that
 * function pointer is null.
 */
#include "jako/JakoAllocator.h"

#include <cstdlib>

namespace jako
{

void* JakoAllocator::Allocate(std::size_t size) const
{
    if (allocate != nullptr)
    {
        return allocate(size, allocateUser);
    }
    return std::malloc(size);
}

void JakoAllocator::Release(void* memory) const
{
    if (memory == nullptr)
    {
        return;
    }
    if (release != nullptr)
    {
        release(memory, releaseUser);
        return;
    }
    std::free(memory);
}

}  // namespace jako

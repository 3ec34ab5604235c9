/*
 * Replaces the program's ordinary operator new and delete with versions built on malloc and free,
 * and lets a scope object make the allocations of its thread fail. The object's constructor and
 * destructor move a per-thread counter that Allocate reads before it touches the heap. The delete
 * forms ignore that counter, so memory can still be released inside a scope.
 */
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace
{

// A depth and not a flag, so that nested scopes keep failing until the outermost one ends.
thread_local int t_failingScopes = 0;

void* Allocate(std::size_t size)
{
    if (t_failingScopes > 0)
    {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, but operator new must give a non-null pointer even for size 0.
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
    {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

namespace testing_support
{

FailingAllocations::FailingAllocations()
{
    ++t_failingScopes;
}

FailingAllocations::~FailingAllocations()
{
    --t_failingScopes;
}

}  // namespace testing_support

// Every ordinary form, so that each new meets its own delete (the aligned forms stay the library's).
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception that left this noexcept function would end the program, so failure becomes
    // null.
    try
    {
        return Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

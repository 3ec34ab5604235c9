#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace jako
{

// The caller's memory functions. Either may be null, in which case the process heap serves; a caller that gives
// one of the pair gives the other too.
using JakoAllocateFunction = void* (*)(std::size_t size, void* user);
using JakoReleaseFunction = void (*)(void* memory, void* user);

// Every block and record of the re-coder is taken and given back through one of these, so that a caller's
// allocator sees all of the library's memory.
struct JakoAllocator
{
    JakoAllocateFunction allocate = nullptr;
    void* allocateUser = nullptr;
    JakoReleaseFunction release = nullptr;
    void* releaseUser = nullptr;

    // Null when no memory is left.
    void* Allocate(std::size_t size) const;
    // Accepts null.
    void Release(void* memory) const;

    // Builds a T in memory from Allocate; null when there is none. T's constructor must not throw.
    template <class T, class... Args>
    T* Create(Args&&... args) const
    {
        void* memory = Allocate(sizeof(T));
        if (memory == nullptr)
        {
            return nullptr;
        }
        return ::new (memory) T(std::forward<Args>(args)...);
    }

    // Ends an object made by Create and gives its memory back. Accepts null.
    template <class T>
    void Destroy(T* object) const
    {
        if (object != nullptr)
        {
            object->~T();
            Release(object);
        }
    }
};

}  // namespace jako

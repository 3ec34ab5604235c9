#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace alla
{

// The caller's memory. Every object the codec creates is taken from allocate and given back to release when the
// record and its allocate function are given; otherwise the ordinary heap is used.
struct AllocatorRecord
{
    void* (*allocate)(std::size_t bytes, void* user) = nullptr;
    void* allocate_user = nullptr;
    void (*release)(void* pointer, void* user) = nullptr;
    void* release_user = nullptr;
};

// Memory from the record (or the heap when the record is null or has no allocate function); null on failure.
void* allocate(std::size_t bytes, const AllocatorRecord* record);
// Gives memory from allocate back the same way. A null pointer is ignored.
void release(void* pointer, const AllocatorRecord* record);

// Owner of one object built in memory from an allocator record. The object's constructor must not throw.
template <class T>
class Owned
{
public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)), m_record(other.m_record) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
            m_record = other.m_record;
        }
        return *this;
    }
    ~Owned() { reset(); }

    // Builds a T from args; stays empty when the memory cannot be had.
    template <class... Args>
    static Owned make(const AllocatorRecord* record, Args&&... args)
    {
        Owned owned;
        void* memory = allocate(sizeof(T), record);
        if (memory != nullptr)
        {
            owned.m_object = ::new (memory) T(std::forward<Args>(args)...);
            owned.m_record = record;
        }
        return owned;
    }

    void reset()
    {
        if (m_object != nullptr)
        {
            m_object->~T();
            release(m_object, m_record);
            m_object = nullptr;
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    const AllocatorRecord* m_record = nullptr;
};

// Owner of a block of bytes from an allocator record.
class ByteBlock
{
public:
    ByteBlock() = default;
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;
    ~ByteBlock() { release(m_bytes, m_record); }

    // Takes a block of the given size, giving back any earlier one; false when the memory cannot be had.
    bool allocate_bytes(std::size_t size, const AllocatorRecord* record);

    std::uint8_t* data() const { return m_bytes; }
    std::size_t size() const { return m_size; }

private:
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    const AllocatorRecord* m_record = nullptr;
};

}  // namespace alla

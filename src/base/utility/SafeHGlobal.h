#pragma once

#include <memory>

#include <windows.h>

namespace base::utility
{

// The lock of a global memory block; destroying it unlocks the block.
class HGlobalLock
{
public:
    HGlobalLock(HGLOBAL handle, void* pointer) : m_handle(handle), m_pointer(pointer) {}
    HGlobalLock(const HGlobalLock&) = delete;
    HGlobalLock& operator=(const HGlobalLock&) = delete;
    ~HGlobalLock();

    void* Get() const { return m_pointer; }

private:
    HGLOBAL m_handle;
    void* m_pointer;
};

// The owner of one global memory block.
class SafeHGlobal
{
public:
    // A fixed block; throws HresultError E_OUTOFMEMORY.
    explicit SafeHGlobal(SIZE_T bytes);
    SafeHGlobal(const SafeHGlobal&) = delete;
    SafeHGlobal& operator=(const SafeHGlobal&) = delete;
    virtual ~SafeHGlobal();

    // A stream over the block, which then belongs to the stream.
    void CreateStream(IStream** ppStream);
    std::unique_ptr<HGlobalLock> Lock();

private:
    HGLOBAL m_handle;
};

}  // namespace base::utility

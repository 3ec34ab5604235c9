// What the layer's streams over memory share: reading at a position, moving the position and describing the
// stream, as IStream's Read, Seek and Stat promise.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <objbase.h>

namespace tesklayer::detail
{

// Copies up to cb bytes from data[position, size) to pv and moves position past them; *pcbRead (when given)
// receives the count. At or past the end nothing is read, which is no failure.
inline HRESULT ReadAtPosition(const void* data, std::size_t size, std::size_t& position, void* pv, ULONG cb,
                              ULONG* pcbRead)
{
    if (!pv)
    {
        return STG_E_INVALIDFUNCTION;
    }
    const std::size_t available = position < size ? size - position : 0;
    const std::size_t count = std::min<std::size_t>(cb, available);
    if (count > 0)
    {
        std::memcpy(pv, static_cast<const std::byte*>(data) + position, count);
    }
    position += count;
    if (pcbRead)
    {
        *pcbRead = static_cast<ULONG>(count);
    }
    return S_OK;
}

// Moves position by move from the start, from position or from the end of a stream of size bytes; a position
// past the end is allowed, one before the start is not. *newPosition (when given) receives the position.
inline HRESULT SeekPosition(std::size_t& position, std::size_t size, LARGE_INTEGER move, DWORD origin,
                            ULARGE_INTEGER* newPosition)
{
    std::int64_t base = 0;
    switch (origin)
    {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<std::int64_t>(position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<std::int64_t>(size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t target = base + move.QuadPart;
    if (target < 0)
    {
        return STG_E_INVALIDFUNCTION;
    }
    position = static_cast<std::size_t>(target);
    if (newPosition)
    {
        newPosition->QuadPart = position;
    }
    return S_OK;
}

// A stream of size bytes, with no name and no times.
inline void DescribeMemoryStream(STATSTG& stat, std::size_t size)
{
    std::memset(static_cast<void*>(&stat), 0, sizeof(STATSTG));
    stat.type = STGTY_STREAM;
    stat.cbSize.QuadPart = size;
}

}  // namespace tesklayer::detail

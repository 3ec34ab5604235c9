// A global memory block. The handle stays the same while the data is reallocated, so a stream on the block can
// grow it.
#pragma once

#include <cstddef>

#include <windows.h>

namespace tesklayer::detail
{

struct GlobalBlock
{
    std::byte* data = nullptr;
    std::size_t size = 0;
    LONG locks = 0;
    bool moveable = false;
};

GlobalBlock* ToBlock(HGLOBAL handle);
// Grows or shrinks the block's data; false when memory is short (the block is unchanged then).
bool ResizeBlock(GlobalBlock& block, std::size_t size);

}  // namespace tesklayer::detail

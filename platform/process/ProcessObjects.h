// Process handles of the layer. CloseHandle takes every kind of handle, so it asks here first.
#pragma once

#include <windows.h>

namespace tesklayer::detail
{

bool IsProcessObject(HANDLE object);
// Closes a handle for which IsProcessObject is true. A process whose last handle goes before it was waited for is
// reaped by the layer once it ends, so that it leaves no zombie.
BOOL CloseProcessObject(HANDLE object);

}  // namespace tesklayer::detail

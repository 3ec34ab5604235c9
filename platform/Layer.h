// Helpers shared by the layer's services.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace tesklayer::detail
{

// Sets the thread's last error from errno and returns it.
DWORD SetLastErrorFromErrno(int error);

// $TMPDIR, or /tmp; native, without a final slash.
std::string TemporaryFolder();

std::string ToUtf8(std::wstring_view text);
// Invalid sequences become U+FFFD.
std::wstring FromUtf8(std::string_view text);

}  // namespace tesklayer::detail

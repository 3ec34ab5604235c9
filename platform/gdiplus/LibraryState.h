// Whether the graphics library is started, for the functions that work only while it is.
#pragma once

namespace tesklayer::gdiplus
{

// True while at least one start-up token is out.
bool IsStarted();

}  // namespace tesklayer::gdiplus

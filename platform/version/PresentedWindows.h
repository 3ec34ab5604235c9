// The Windows that the layer presents, as the host chose it.
#pragma once

#include <tesklayer/Host.h>

namespace tesklayer::detail
{

WindowsEdition PresentedWindows();

}  // namespace tesklayer::detail

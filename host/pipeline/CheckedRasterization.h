// The rasterization service as the filters are handed it: every call passes the host's call check (com/CallHook.h)
// before the service's own, so that a test can fail or cancel a job at any page or band it draws.
#pragma once

#include <wrl/client.h>
#include <xpsrassvc.h>

namespace host
{

// Null when `service` is null.
Microsoft::WRL::ComPtr<IXpsRasterizationFactory> CheckedRasterization(
    Microsoft::WRL::ComPtr<IXpsRasterizationFactory> service);

}  // namespace host

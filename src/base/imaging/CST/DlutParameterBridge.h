#pragma once

#include <cstdint>

#include "imaging/IDlutParameter.h"

namespace base::imaging::cst
{

// The provider of device lookup tables by index. The raster filter derives its own and sets it with
// `SetInstance` before each band; the colour transform asks it through `GetDlutParameter` while it sets up.
//
// The provider is kept per thread: raster filters of jobs that run side by side, each on its own pipeline
// thread, never see each other's tables. A thread that never set one has none.
class DlutParameterBridge
{
public:
    virtual ~DlutParameterBridge() = default;

    // The provider's own answer for a table index. The object stays owned by the provider.
    virtual const IDlutParameter* DoGetDlutParameter(std::uint16_t index) = 0;

    // Makes the given object the calling thread's provider; the caller keeps ownership and keeps it alive while
    // the thread converts. A null argument throws std::invalid_argument "pDlutParameterBridge is null." and
    // leaves the provider as it was.
    static void SetInstance(DlutParameterBridge* pDlutParameterBridge);

    // Asks the calling thread's provider; never null. Throws std::logic_error when no provider was set or when
    // it answers null; the provider's own errors pass through.
    static const IDlutParameter* GetDlutParameter(std::uint16_t index);
};

}  // namespace base::imaging::cst

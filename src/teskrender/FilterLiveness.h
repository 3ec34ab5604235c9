// Tells the rasterization service whether the filter is still wanted. The shutdown thread clears the flag while the
// pipeline thread may be rasterising; the service's next Continue then answers with a cancellation and the band
// stops.
#pragma once

#include <atomic>
#include <cstdint>

#include <xpsrassvc.h>

#include "utility/UnknownBase.h"

namespace teskrender
{

class FilterLiveness final : public base::utility::UnknownBase<IXpsRasterizerNotificationCallback>
{
public:
    // S_OK while the filter lives, HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED) once it has been stopped.
    HRESULT STDMETHODCALLTYPE Continue() override;

    // Called from the shutdown thread; once stopped, the object stays stopped.
    void Stop() { m_alive.store(0, std::memory_order_release); }
    bool IsAlive() const { return m_alive.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<std::uint32_t> m_alive{1};
};

}  // namespace teskrender

#include "FilterLiveness.h"

#include <filterpipeline.h>

namespace teskrender
{

HRESULT STDMETHODCALLTYPE FilterLiveness::Continue()
{
    return IsAlive() ? S_OK : PRINT_E_CANCELED;
}

}  // namespace teskrender

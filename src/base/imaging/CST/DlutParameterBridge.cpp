#include "imaging/CST/DlutParameterBridge.h"

#include <stdexcept>

namespace base::imaging::cst
{

namespace
{

// Each pipeline thread runs one raster filter at a time, so a thread's provider is that filter's.
thread_local DlutParameterBridge* t_pInstance = nullptr;

}  // namespace

void DlutParameterBridge::SetInstance(DlutParameterBridge* pDlutParameterBridge)
{
    if (pDlutParameterBridge == nullptr)
    {
        throw std::invalid_argument("pDlutParameterBridge is null.");
    }
    t_pInstance = pDlutParameterBridge;
}

const IDlutParameter* DlutParameterBridge::GetDlutParameter(std::uint16_t index)
{
    if (t_pInstance == nullptr)
    {
        throw std::logic_error("DlutParameterBridge has no instance on this thread.");
    }
    const IDlutParameter* pDlutParameter = t_pInstance->DoGetDlutParameter(index);
    if (pDlutParameter == nullptr)
    {
        throw std::logic_error("DoGetDlutParameter returns null.");
    }
    return pDlutParameter;
}

}  // namespace base::imaging::cst

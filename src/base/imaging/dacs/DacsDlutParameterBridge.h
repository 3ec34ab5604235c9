#pragma once

#include "imaging/CST/DlutParameterBridge.h"

namespace base::imaging::dacs
{

// The base of lookup-table providers that answer from a colour parameter file (`DacsDlb`) and its
// "P_DLUT..." block. It adds nothing to the provider interface; the raster filter's provider derives from it.
class DacsDlutParameterBridge : public cst::DlutParameterBridge
{
};

}  // namespace base::imaging::dacs

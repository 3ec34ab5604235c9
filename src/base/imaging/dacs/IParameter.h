#pragma once

#include "imaging/dacs/IDacsDlbBase.h"

namespace base::imaging::dacs
{

// One record of a parameter block. Its value interface (`IDlutParameter`, `ITrappingParameter`,
// `IEEParameter`) is reached by a checked conversion, e.g. dynamic_cast<const IDlutParameter*>.
class IParameter : public IDacsDlbBase
{
};

}  // namespace base::imaging::dacs

#pragma once

#include "IRasterInformation.h"

#include <cstdint>

namespace base::imaging
{

// One band of raster data. The bytes belong to the caller of WriteRasterBlock, which keeps them valid until the
// call returns; a receiver that needs them later copies them.
class IRasterImage : public IRasterInformation
{
public:
    virtual const std::uint8_t* GetData() const = 0;  // first byte of the band, read-only
};

}  // namespace base::imaging

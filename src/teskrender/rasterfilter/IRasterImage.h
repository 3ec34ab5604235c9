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

    // The same bytes as GetData, lent for rewriting, or null when the band is read-only (the default). A producer
    // that lends them gives the receiver the band's GetDataSize bytes to overwrite as it likes until
    // WriteRasterBlock returns, and reads none of them afterwards: a stage can then turn the band into its output
    // where it lies instead of keeping a second band of memory.
    virtual std::uint8_t* GetWritableData() const { return nullptr; }
};

}  // namespace base::imaging

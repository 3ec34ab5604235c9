#pragma once

#include <cstdint>
#include <memory>

#include "DluttedRasterInformation.h"
#include "rasterfilter/RasterImage.h"

namespace teskrender::rasterfilter
{

// The converted band: its description and a buffer of exactly the incoming data size, not cleared. The colour
// stage keeps one image for its whole life and describes every band anew with `Reset`, which keeps the buffer
// when it is large enough, so that bands of one page reuse the same memory.
class DluttedRasterImage : public base::imaging::RasterImage
{
public:
    DluttedRasterImage(const base::imaging::IRasterInformation& source, std::uint32_t outImageType);

    // Describes another band; the buffer grows when the band needs more than it holds. Throws like the
    // constructor, leaving the image as it was.
    void Reset(const base::imaging::IRasterInformation& source, std::uint32_t outImageType);

    // The buffer for the stage to write the converted lines into.
    std::uint8_t* GetBuffer() { return m_pBuffer.get(); }

private:
    std::shared_ptr<std::uint8_t[]> m_pBuffer;
    std::uint32_t m_capacity = 0;  // bytes the buffer holds
};

}  // namespace teskrender::rasterfilter

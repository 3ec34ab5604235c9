// The description of raster data that travels with a page's start and with every band.
#pragma once

#include <cstdint>

#include "rasterfilter/IRasterInformation.h"

namespace base::imaging
{

class RasterInformation : public IRasterInformation
{
public:
    RasterInformation() = default;
    RasterInformation(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                      std::uint32_t imageType, std::uint32_t compressType, std::uint32_t dataSize);

    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    std::uint32_t GetStride() const override { return m_stride; }
    std::uint16_t GetBitsPerPixel() const override { return m_bitsPerPixel; }
    std::uint32_t GetImageType() const override { return m_imageType; }
    std::uint32_t GetCompressType() const override { return m_compressType; }
    std::uint32_t GetDataSize() const override { return m_dataSize; }

private:
    std::uint32_t m_width = 0;         // pixels per line
    std::uint32_t m_height = 0;        // lines of the page, or of one band
    std::uint32_t m_stride = 0;        // bytes
    std::uint16_t m_bitsPerPixel = 0;  //
    std::uint32_t m_imageType = 0;     // an ImageType code
    std::uint32_t m_compressType = 0;  // a CompressType code
    std::uint32_t m_dataSize = 0;      // bytes
};

}  // namespace base::imaging

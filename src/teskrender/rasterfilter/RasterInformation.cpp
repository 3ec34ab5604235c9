/*
 * Stores the values describing a page's or band's raster exactly as passed; nothing is checked or
 * derived, so keeping stride, height and data size consistent is up to the caller.
 */
#include "rasterfilter/RasterInformation.h"

namespace base::imaging
{

RasterInformation::RasterInformation(std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                                     std::uint16_t bitsPerPixel, std::uint32_t imageType, std::uint32_t compressType,
                                     std::uint32_t dataSize)
    : m_width(width),
      m_height(height),
      m_stride(stride),
      m_bitsPerPixel(bitsPerPixel),
      m_imageType(imageType),
      m_compressType(compressType),
      m_dataSize(dataSize)
{
}

}  // namespace base::imaging

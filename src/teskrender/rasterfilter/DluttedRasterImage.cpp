#include "DluttedRasterImage.h"

namespace teskrender::rasterfilter
{

DluttedRasterImage::DluttedRasterImage(const base::imaging::IRasterInformation& source, std::uint32_t outImageType)
{
    Reset(source, outImageType);
}

void DluttedRasterImage::Reset(const base::imaging::IRasterInformation& source, std::uint32_t outImageType)
{
    const DluttedRasterInformation information(source, outImageType);
    if (information.GetDataSize() > m_capacity || m_pBuffer == nullptr)
    {
        // Every byte of the lines is written by the conversion before anyone reads it.
        m_pBuffer = std::make_shared_for_overwrite<std::uint8_t[]>(information.GetDataSize());
        m_capacity = information.GetDataSize();
    }
    Set(information.GetWidth(), information.GetHeight(), information.GetStride(), information.GetBitsPerPixel(),
        information.GetImageType(), information.GetCompressType(), m_pBuffer.get(), information.GetDataSize());
}

}  // namespace teskrender::rasterfilter

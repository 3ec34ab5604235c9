// One band's description and bytes. The image never owns the bytes: the stage that calls WriteRasterBlock keeps
// them valid until the call returns, and a receiver that needs them later copies them.
#pragma once

#include <cstdint>

#include "rasterfilter/IRasterImage.h"
#include "rasterfilter/RasterInformation.h"

namespace base::imaging
{

class RasterImage : public IRasterImage
{
public:
    std::uint32_t GetWidth() const override { return m_information.GetWidth(); }
    std::uint32_t GetHeight() const override { return m_information.GetHeight(); }
    std::uint32_t GetStride() const override { return m_information.GetStride(); }
    std::uint16_t GetBitsPerPixel() const override { return m_information.GetBitsPerPixel(); }
    std::uint32_t GetImageType() const override { return m_information.GetImageType(); }
    std::uint32_t GetCompressType() const override { return m_information.GetCompressType(); }
    std::uint32_t GetDataSize() const override { return m_information.GetDataSize(); }
    const std::uint8_t* GetData() const override { return m_data; }
    std::uint8_t* GetWritableData() const override { return m_writableData; }

    virtual void Set(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                     std::uint32_t imageType, std::uint32_t compressType, const std::uint8_t* data,
                     std::uint32_t dataSize)
    {
        m_information = RasterInformation(width, height, stride, bitsPerPixel, imageType, compressType, dataSize);
        m_data = data;
        m_writableData = nullptr;
    }

    // Describes a band whose bytes the producer lends for rewriting, as GetWritableData promises.
    void SetWritable(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                     std::uint32_t imageType, std::uint32_t compressType, std::uint8_t* data, std::uint32_t dataSize)
    {
        Set(width, height, stride, bitsPerPixel, imageType, compressType, data, dataSize);
        m_writableData = data;
    }

private:
    RasterInformation m_information;
    const std::uint8_t* m_data = nullptr;    // borrowed
    std::uint8_t* m_writableData = nullptr;  // m_data when lent for rewriting, else null
};

}  // namespace base::imaging

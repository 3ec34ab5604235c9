/*
 * Points one reusable image at either a buffer it owns or a lent band's memory, and derives the
 * description from the incoming band. Both paths build the new description first, then settle the
 * memory, and end in Describe, which ties the two together.
 */
#include "DluttedRasterImage.h"

#include <stdexcept>

#include "exception/Check.h"

namespace teskrender::rasterfilter
{

DluttedRasterImage::DluttedRasterImage(const base::imaging::IRasterInformation& source, std::uint32_t outImageType)
{
    Reset(source, outImageType);
}

void DluttedRasterImage::Reset(const base::imaging::IRasterInformation& source, std::uint32_t outImageType)
{
    const DluttedRasterInformation information(source, outImageType);
    // The null test matters for a band of zero bytes, where 0 > 0 is false: it still gets a
    // buffer, so OwnsBuffer answers true.
    if (information.GetDataSize() > m_capacity || m_pBuffer == nullptr)
    {
        // Every byte of the lines is written by the conversion before anyone reads it.
        m_pBuffer = std::make_shared_for_overwrite<std::uint8_t[]>(information.GetDataSize());
        // Recorded only after the allocation succeeded, so a throw leaves the old buffer and its
        // size matching.
        m_capacity = information.GetDataSize();
    }
    Describe(information, m_pBuffer.get());
}

void DluttedRasterImage::ResetOver(const base::imaging::IRasterImage& source, std::uint32_t outImageType)
{
    base::exception::RequireArgument(source.GetWritableData(), "the band's bytes are not lent for rewriting.");
    if (source.GetWritableData() != source.GetData())
    {
        base::exception::Fail<std::invalid_argument>("the band lends other bytes than its own.");
    }
    // Built before the buffer is released, because a refused output type throws here.
    const DluttedRasterInformation information(source, outImageType);
    m_pBuffer.reset();
    m_capacity = 0;
    Describe(information, source.GetWritableData());
}

void DluttedRasterImage::Describe(const DluttedRasterInformation& information, std::uint8_t* pBytes)
{
    m_pBytes = pBytes;
    Set(information.GetWidth(), information.GetHeight(), information.GetStride(), information.GetBitsPerPixel(),
        information.GetImageType(), information.GetCompressType(), pBytes, information.GetDataSize());
}

}  // namespace teskrender::rasterfilter

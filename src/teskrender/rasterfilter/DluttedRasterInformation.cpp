/*
 * Derives the converted band's description from the incoming one, checking the output type before
 * the base class is constructed.
 */
#include "DluttedRasterInformation.h"

#include "exception/Exceptions.h"
#include "imaging/ImageType.h"

namespace teskrender::rasterfilter
{

namespace
{

using base::imaging::ImageType;

// Both output types carry one byte per component.
constexpr std::uint16_t kBitsPerComponent = 8;

// Hands the checked value back so that the test can sit inside the constructor's initializer list.
std::uint32_t RequireOutImageType(std::uint32_t outImageType)
{
    if (!DluttedRasterInformation::IsSupportedOutImageType(outImageType))
    {
        throw base::exception::NotSupportedException("Invalid outImageType is specified.");
    }
    return outImageType;
}

}  // namespace

// For 100 pixels by 10 lines with a stride of 400 and 4000 bytes, CMYK keeps stride 400 and K gets
// 100, while both report 4000 bytes.
DluttedRasterInformation::DluttedRasterInformation(const base::imaging::IRasterInformation& source,
                                                   std::uint32_t outImageType)
    : RasterInformation(source.GetWidth(), source.GetHeight(),
                        RequireOutImageType(outImageType) == ImageType::Cmyk ? source.GetStride() : source.GetWidth(),
                        kBitsPerComponent, outImageType, source.GetCompressType(), source.GetDataSize())
{
}

bool DluttedRasterInformation::IsSupportedOutImageType(std::uint32_t outImageType)
{
    return outImageType == ImageType::Cmyk || outImageType == ImageType::K;
}

}  // namespace teskrender::rasterfilter

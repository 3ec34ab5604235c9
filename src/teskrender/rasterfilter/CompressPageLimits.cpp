/*
 * Checks page sizes in 64 bits against the stream's 32-bit limits and throws at the first one
 * exceeded, reporting the caller's location through where.
 */
#include "rasterfilter/CompressPageLimits.h"

#include <stdexcept>

#include "exception/Check.h"

namespace teskrender::rasterfilter
{

void CheckPageGeometry(std::uint32_t width, std::uint32_t height, std::uint64_t encodeWidth,
                       std::uint32_t bytesPerPixel, std::source_location where)
{
    if (width == 0 || height == 0)
    {
        base::exception::Fail<std::invalid_argument>("The page is empty: its width or height is 0.", where);
    }
    const std::uint64_t lineBytes = encodeWidth * bytesPerPixel;  // encodeWidth is at most 2^32 + 2^16
    // The line test must stay first: it caps lineBytes below 2^31, so the product with a 32-bit
    // height cannot wrap. Lines of 2^31 - 1 bytes pass at height 2 and fail at 3.
    if (lineBytes > kMaxLineBytes || lineBytes * height > kMaxPageBytes)
    {
        base::exception::Fail<std::invalid_argument>(
            "The page is too large for the 32-bit sizes of the printer stream.", where);
    }
}

void CheckCodedPageSize(std::uint64_t bytes, std::source_location where)
{
    if (bytes > kMaxPageBytes)
    {
        base::exception::Fail<std::runtime_error>(
            "The coded page is too large for the 32-bit sizes of the printer stream.", where);
    }
}

}  // namespace teskrender::rasterfilter

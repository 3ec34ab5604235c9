#pragma once

#include <cstdint>
#include <stdexcept>

namespace base::imaging
{

// The pixel layout of a raster, as one unsigned 32-bit code. Any value not listed here is invalid.
struct ImageType
{
    static constexpr std::uint32_t Bgra = 0;           // BGRA, as the rasteriser delivers it
    static constexpr std::uint32_t Cmyk = 1;           // one byte each of C, M, Y and K
    static constexpr std::uint32_t K = 2;              // one grey/black byte per pixel
    static constexpr std::uint32_t LineCodedK = 3;     // K after the line codec (made from K)
    static constexpr std::uint32_t LineCodedCmyk = 4;  // CMYK after the line codec (made from Cmyk)
};

// True for the types whose pixels are four bytes (Bgra, Cmyk, LineCodedCmyk), false for the one-byte types.
// Throws std::invalid_argument "Invalid type is specified." for any other code; nothing is logged.
inline bool IsFourBytePixelType(std::uint32_t imageType)
{
    switch (imageType)
    {
        case ImageType::Bgra:
        case ImageType::Cmyk:
        case ImageType::LineCodedCmyk:
            return true;
        case ImageType::K:
        case ImageType::LineCodedK:
            return false;
        default:
            throw std::invalid_argument("Invalid type is specified.");
    }
}

// Bytes per pixel: 4 or 1. Throws like IsFourBytePixelType for an invalid code.
inline std::uint16_t GetBytesPerPixel(std::uint32_t imageType)
{
    constexpr std::uint16_t kFourBytes = 4;
    constexpr std::uint16_t kOneByte = 1;
    return IsFourBytePixelType(imageType) ? kFourBytes : kOneByte;
}

}  // namespace base::imaging

#pragma once

#include <cstdint>

namespace base::imaging
{

// Description of raster data travelling down the stage chain. Passed to StartPage it describes the whole page
// (height in lines of the page, data size the bytes all of the page's bands carry together); passed to
// WriteRasterBlock it describes one band.
class IRasterInformation
{
public:
    virtual ~IRasterInformation() = default;

    virtual std::uint32_t GetWidth() const = 0;         // pixels per line
    virtual std::uint32_t GetHeight() const = 0;        // lines of the page or of the band
    virtual std::uint32_t GetStride() const = 0;        // bytes from one line's start to the next line's
    virtual std::uint16_t GetBitsPerPixel() const = 0;  // as the producing stage states it
    virtual std::uint32_t GetImageType() const = 0;     // an ImageType code
    virtual std::uint32_t GetCompressType() const = 0;  // a CompressType code
    virtual std::uint32_t GetDataSize() const = 0;      // bytes
};

// How the data of a raster is coded, beside its image type.
struct CompressType
{
    static constexpr std::uint32_t None = 0;              // raw raster lines
    static constexpr std::uint32_t LineCodec = 1;         // line codec without line markers
    static constexpr std::uint32_t LineCodecMarkers = 2;  // line codec, a 4-byte marker before every line
    static constexpr std::uint32_t Jbig = 5;              // bi-level JBIG
};

}  // namespace base::imaging

#pragma once

#include <cstdint>

namespace base::imaging
{

// What the compression stages and the factory that picks them ask of the settings. The stages borrow the object
// and read it whenever they run, so a page is coded with the settings of the last ticket applied.
class ICompressConfiguration
{
public:
    virtual ~ICompressConfiguration() = default;

    // 1 line codec, 2 line codec with a marker before every line, 5 JBIG.
    virtual std::uint32_t GetCompressType() const = 0;
    // Byte budget of a coded page; 0: none.
    virtual std::uint32_t GetThreshold() const = 0;
    // A coded line is padded to a multiple of this many bytes; 0: no padding.
    virtual std::uint16_t GetAlignementBytes() const = 0;
};

}  // namespace base::imaging

#pragma once

#include <cstdint>

namespace base::imaging::cst
{

// What the colour stage tells the colour transform to produce. The raster filter implements it from the print
// ticket; the transform reads it only while `Cst::SetUp` runs.
class ICstConfiguration
{
public:
    // Keys of `GetDlutIndex`: the kind of object a table is meant for.
    static constexpr std::int32_t kImageKey = 0;
    static constexpr std::int32_t kTextKey = 1;
    static constexpr std::int32_t kGraphicsKey = 2;

    // Colour-matching options of the print ticket, as `GetIcmMode` answers them.
    static constexpr std::int32_t kIcmModeNone = 0;
    static constexpr std::int32_t kIcmModeZqAcct = 1;

    virtual ~ICstConfiguration() = default;

    // The image type to produce: `ImageType::Cmyk` (four bytes a pixel) or `ImageType::K` (one byte a pixel).
    virtual std::int32_t GetOutImageType() = 0;

    // The colour-matching option: `kIcmModeNone` or `kIcmModeZqAcct`.
    virtual std::int32_t GetIcmMode() = 0;

    // The lookup-table index for the objects of a key (`kImageKey`, `kTextKey`, `kGraphicsKey`).
    virtual std::uint16_t GetDlutIndex(std::int32_t key) = 0;
};

}  // namespace base::imaging::cst

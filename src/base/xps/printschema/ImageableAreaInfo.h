// The part of a sheet that the printer can print on, as the print capabilities state it for one media size.
#pragma once

#include <cstdint>

namespace base::xps::printschema
{

// All in micrometres. left and top are the imageable area's origin, right and bottom its origin plus extent.
struct ImageableAreaInfo
{
    std::int32_t imageableWidth = 0;   // "ImageableSizeWidth"
    std::int32_t imageableHeight = 0;  // "ImageableSizeHeight"
    std::int32_t left = 0;             // "OriginWidth"
    std::int32_t top = 0;              // "OriginHeight"
    std::int32_t right = 0;            // "OriginWidth" + "ExtentWidth"
    std::int32_t bottom = 0;           // "OriginHeight" + "ExtentHeight"

    friend bool operator==(const ImageableAreaInfo&, const ImageableAreaInfo&) = default;
};

}  // namespace base::xps::printschema

#pragma once

#include <cstdint>

namespace alla
{

// Marker codes. With marker table 5 only kMarkerTableSwitch, kMarkerRunEnd and kMarkerEndOfImage have codes.
inline constexpr std::int32_t kNoMarker = -1;
inline constexpr std::int32_t kMarkerTableSwitch = 0;  // written by the entropy coder: the other order table
inline constexpr std::int32_t kMarkerRunEnd = 1;       // the pending run ends here
inline constexpr std::int32_t kMarkerEndOfImage = 2;   // EOI
inline constexpr std::int32_t kMarkerRawLine = 3;      // the line follows as raw bytes
inline constexpr std::int32_t kMarkerCopyLine = 4;     // CPY: the next unit of lines repeats the line just coded
inline constexpr std::int32_t kMarkerFillLine = 5;     // FIL: the next unit of lines is one byte value
inline constexpr std::int32_t kMarkerText = 6;         // a text follows
inline constexpr std::int32_t kMarkerEndOfBand = 7;    // EOB: the model starts over from the fill pixel

}  // namespace alla

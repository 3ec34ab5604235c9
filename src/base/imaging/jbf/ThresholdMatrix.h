#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace base::imaging::jbf
{

inline constexpr std::int32_t kThresholdMatrixWidth = 64;
inline constexpr std::int32_t kThresholdMatrixHeight = 64;
inline constexpr std::size_t kThresholdMatrixSize =
    static_cast<std::size_t>(kThresholdMatrixWidth) * static_cast<std::size_t>(kThresholdMatrixHeight);

// Thresholds 2 to 255, row-major; a sample at or above its threshold becomes a black pixel. With no 0 or 1, samples
// 0 and 1 always stay white, and 255 is always black.
using ThresholdMatrix = std::array<std::uint8_t, kThresholdMatrixSize>;

// The built-in 45-degree clustered-dot screen: 8 x 8 cells of 8 x 8 pixels, each cell with one dot at its centre and
// one on its corners; the cells differ from each other by a few units, so that the tile has all 254 thresholds.
const ThresholdMatrix& GetBuiltInThresholdMatrix();

}  // namespace base::imaging::jbf

#include "imaging/jbf/ThresholdMatrix.h"

#include <algorithm>

namespace base::imaging::jbf
{
namespace
{

constexpr std::int32_t kCellSize = 8;
constexpr std::int32_t kCellsPerRow = kThresholdMatrixWidth / kCellSize;
constexpr std::int32_t kHalfCell = kCellSize / 2;

// The first cell. Rows 4 to 7 are rows 0 to 3 moved on by half a cell, give or take a few units: the centre dot
// (rows 3-4, columns 3-4) and the corner dot grow alike.
constexpr std::uint8_t kBaseCell[kCellSize][kCellSize] = {
    {44, 90, 227, 249, 244, 234, 107, 28},   {117, 167, 183, 230, 205, 177, 156, 77},
    {239, 190, 150, 102, 59, 140, 198, 215}, {248, 219, 70, 19, 4, 130, 243, 255},
    {245, 235, 110, 34, 47, 92, 225, 250},   {208, 174, 160, 81, 120, 169, 181, 233},
    {54, 136, 201, 212, 237, 195, 144, 96},  {9, 125, 240, 251, 246, 223, 62, 11},
};

constexpr std::int32_t kMinThreshold = 2;
constexpr std::int32_t kMaxThreshold = 255;

// Each later cell moves every threshold by -5 to +5 units. The step cycles through all eleven offsets as the cell
// index grows (4 is prime to 11), so every position of the base cell is spread over its whole neighbourhood; the
// widest gap between base thresholds is 10, which these offsets fill, so the tile holds every value 2 to 255.
constexpr std::int32_t kOffsetCount = 11;
constexpr std::int32_t kMaxOffset = kOffsetCount / 2;
constexpr std::int32_t kCellStep = 4;
constexpr std::int32_t kPositionStep = 5;

constexpr std::int32_t Offset(std::int32_t cell, std::int32_t row, std::int32_t column)
{
    if (cell == 0)
    {
        return 0;
    }
    // A position of the cell's lower half shares its offset with its counterpart half a cell up and across, so the
    // two dots of a cell keep their likeness.
    const std::int32_t key = (row % kHalfCell) * kCellSize + (column + (row >= kHalfCell ? kHalfCell : 0)) % kCellSize;
    return (cell * kCellStep + key * kPositionStep) % kOffsetCount - kMaxOffset;
}

constexpr ThresholdMatrix MakeMatrix()
{
    ThresholdMatrix matrix{};
    for (std::int32_t y = 0; y < kThresholdMatrixHeight; ++y)
    {
        for (std::int32_t x = 0; x < kThresholdMatrixWidth; ++x)
        {
            const std::int32_t cell = (y / kCellSize) * kCellsPerRow + x / kCellSize;
            const std::int32_t row = y % kCellSize;
            const std::int32_t column = x % kCellSize;
            const std::int32_t value = kBaseCell[row][column] + Offset(cell, row, column);
            matrix[(static_cast<std::size_t>(y) * kThresholdMatrixWidth) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::clamp(value, kMinThreshold, kMaxThreshold));
        }
    }
    return matrix;
}

constexpr ThresholdMatrix kBuiltInMatrix = MakeMatrix();

}  // namespace

const ThresholdMatrix& GetBuiltInThresholdMatrix()
{
    return kBuiltInMatrix;
}

}  // namespace base::imaging::jbf

#pragma once

#include <cstdint>

#include "imaging/jbf/ThresholdMatrix.h"

namespace base::imaging::jbf
{

// Ordered dither of one-byte samples to packed bi-level pixels through a threshold matrix anchored at the page's
// top-left pixel: pixel (x, y) is black (bit 1) when its sample is at least threshold[y mod height][x mod width].
// Packed lines have the leftmost pixel in the most significant bit.
class ThresholdBinarizer
{
public:
    explicit ThresholdBinarizer(const ThresholdMatrix& matrix);

    // Packs count samples of line lineIndex in place: byte i / 8 of samples receives pixels i to i + 7, the low bits
    // of an unfinished last byte 0. Returns true.
    bool BinarizeLine(std::uint8_t* samples, std::int32_t count, std::uint32_t lineIndex);

private:
    // Packs m_count samples from the current matrix row and column onwards to m_pOutput. Output never overtakes
    // input (byte i / 8 is written after sample i is read), so input and output may be the same.
    void PackBits(const std::uint8_t* samples);

    ThresholdMatrix m_matrix;
    std::uint8_t m_packing = 0;
    std::int32_t m_count = 0;
    std::int32_t m_rowStart = 0;
    std::int32_t m_column = 0;
    std::int32_t m_bits = 0;
    std::int32_t m_matrixWidth = kThresholdMatrixWidth;
    std::int32_t m_matrixHeight = kThresholdMatrixHeight;
    std::uint8_t* m_pOutput = nullptr;
};

}  // namespace base::imaging::jbf

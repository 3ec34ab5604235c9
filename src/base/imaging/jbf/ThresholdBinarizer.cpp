#include "imaging/jbf/ThresholdBinarizer.h"

namespace base::imaging::jbf
{
namespace
{

constexpr std::int32_t kBitsPerByte = 8;

static_assert(kThresholdMatrixWidth % kBitsPerByte == 0, "a byte of pixels never wraps inside the matrix row");

// Eight samples against eight thresholds, the first sample in the most significant bit.
inline std::uint8_t PackEight(const std::uint8_t* samples, const std::uint8_t* thresholds)
{
    std::uint32_t byte = 0;
    for (std::int32_t bit = 0; bit < kBitsPerByte; ++bit)
    {
        byte = (byte << 1) | (samples[bit] >= thresholds[bit] ? 1u : 0u);
    }
    return static_cast<std::uint8_t>(byte);
}

}  // namespace

ThresholdBinarizer::ThresholdBinarizer(const ThresholdMatrix& matrix) : m_matrix(matrix) {}

bool ThresholdBinarizer::BinarizeLine(std::uint8_t* samples, std::int32_t count, std::uint32_t lineIndex)
{
    m_count = count;
    m_packing = 0;
    m_bits = 0;
    m_rowStart = static_cast<std::int32_t>(lineIndex % static_cast<std::uint32_t>(m_matrixHeight)) * m_matrixWidth;
    m_column = 0;
    m_pOutput = samples;
    PackBits(samples);
    if (m_bits != 0)
    {
        *m_pOutput = static_cast<std::uint8_t>(m_packing << (kBitsPerByte - m_bits));
    }
    return true;
}

void ThresholdBinarizer::PackBits(const std::uint8_t* samples)
{
    const std::uint8_t* row = m_matrix.data() + m_rowStart;
    std::int32_t index = 0;
    // Whole bytes while the packing is byte-aligned: eight thresholds of one matrix row at a time.
    if (m_bits == 0 && m_column % kBitsPerByte == 0 && m_matrixWidth % kBitsPerByte == 0)
    {
        for (; index + kBitsPerByte <= m_count; index += kBitsPerByte)
        {
            *m_pOutput++ = PackEight(samples + index, row + m_column);
            m_column += kBitsPerByte;
            if (m_column >= m_matrixWidth)
            {
                m_column = 0;
            }
        }
    }
    for (; index < m_count; ++index)
    {
        m_packing = static_cast<std::uint8_t>((m_packing << 1) | (samples[index] >= row[m_column] ? 1u : 0u));
        if (++m_bits == kBitsPerByte)
        {
            *m_pOutput++ = m_packing;
            m_packing = 0;
            m_bits = 0;
        }
        if (++m_column >= m_matrixWidth)
        {
            m_column = 0;
        }
    }
}

}  // namespace base::imaging::jbf

#pragma once

#include <cstdint>
#include <cstring>

#include "alla/Referer.h"

namespace alla
{

// The decoder's side of a reference: writes the pixels of a run into the current line.
class Distributor final : public Referer
{
public:
    static constexpr std::int32_t kErrorNotInUse = 200;

    using Referer::Referer;

    // Points the reference at the line: its source pixel for position 0.
    void start_line(std::uint8_t* current, const std::uint8_t* previous, std::uint32_t pixelSize)
    {
        m_current = current;
        m_pixelSize = pixelSize;
        m_position = m_kind != ReferenceKind::Generic
                         ? current
                         : (m_previousLine ? previous : current) + std::int64_t{m_delta} * pixelSize;
    }

    // Writes count pixels from x on; false (error 200) for a reference that predicts nothing.
    bool distribute_run(std::uint32_t x, std::uint32_t count)
    {
        std::uint8_t* destination = m_current + std::uint64_t{x} * m_pixelSize;
        const std::size_t bytes = std::size_t{count} * m_pixelSize;
        switch (m_kind)
        {
            case ReferenceKind::Generic:
            {
                const std::uint8_t* source = m_position + std::uint64_t{x} * m_pixelSize;
                if (source < destination && static_cast<std::size_t>(destination - source) < bytes)
                {
                    // A reference n pixels to the left repeats a pattern of n pixels.
                    for (std::size_t i = 0; i < bytes; ++i)
                    {
                        destination[i] = source[i];
                    }
                }
                else
                {
                    std::memcpy(destination, source, bytes);
                }
                return true;
            }
            case ReferenceKind::LeftRun:
            case ReferenceKind::Ruc:
            {
                const std::uint8_t* value = run_value(destination - m_pixelSize);
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    std::memcpy(destination + std::uint64_t{i} * m_pixelSize, value, m_pixelSize);
                }
                return true;
            }
            case ReferenceKind::None:
            default:
                m_errors.fail(kErrorNotInUse);
                return false;
        }
    }

    // The pixel against which a literal at x was differenced: a generic reference's own, else the left pixel.
    const std::uint8_t* difference_base(std::uint32_t x) const
    {
        return m_kind == ReferenceKind::Generic ? m_position + std::uint64_t{x} * m_pixelSize
                                                : m_current + (std::int64_t{x} - 1) * m_pixelSize;
    }

    // After a literal pixel: A takes B, B takes the literal.
    void update_colours(const std::uint8_t* pixel)
    {
        std::memcpy(m_rucA, m_rucB, sizeof(m_rucA));
        std::memcpy(m_rucB, pixel, m_pixelSize);
    }

private:
    // The repeated pixel of a left-run or RUC reference, given the pixel left of the run.
    const std::uint8_t* run_value(const std::uint8_t* left) const
    {
        if (m_kind == ReferenceKind::LeftRun)
        {
            return left;
        }
        return std::memcmp(m_rucA, left, m_pixelSize) == 0 ? m_rucB : m_rucA;
    }

    std::uint8_t* m_current = nullptr;
    const std::uint8_t* m_position = nullptr;
    std::uint32_t m_pixelSize = 0;
};

}  // namespace alla

#pragma once

#include <cstdint>
#include <cstring>

#include "alla/MatchScan.h"
#include "alla/Referer.h"

namespace alla
{

// The encoder's side of a reference: where its predicted pixels lie on the line being coded, and how far it
// predicts a stretch of pixels. P is the pixel, an unsigned integer of the coder's pixel size.
class Predictor final : public Referer
{
public:
    using Referer::Referer;

    // Points the reference at the line: its predicted pixel for position 0.
    void start_line(const std::uint8_t* current, const std::uint8_t* previous, std::uint32_t pixelSize)
    {
        m_position = m_kind != ReferenceKind::Generic
                         ? current
                         : (m_previousLine ? previous : current) + std::int64_t{m_delta} * pixelSize;
    }

    template <class P>
    static P load(const std::uint8_t* bytes)
    {
        P pixel;
        std::memcpy(&pixel, bytes, sizeof(P));
        return pixel;
    }

    // The one value that a left-run or RUC reference predicts for a run starting at x0 of the line cur.
    template <class P>
    P run_value(const std::uint8_t* cur, std::uint32_t x0) const
    {
        const P left = load<P>(cur + (std::int64_t{x0} - 1) * static_cast<std::int64_t>(sizeof(P)));
        if (m_kind == ReferenceKind::LeftRun)
        {
            return left;
        }
        const P a = load<P>(m_rucA);
        return a == left ? load<P>(m_rucB) : a;
    }

    // Whether pixel p of the line equals what the reference predicts there for a run starting at x0.
    template <class P>
    bool predicts(const std::uint8_t* cur, std::uint32_t x0, std::uint32_t p) const
    {
        const P pixel = load<P>(cur + std::uint64_t{p} * sizeof(P));
        if (m_kind == ReferenceKind::Generic)
        {
            return load<P>(m_position + std::uint64_t{p} * sizeof(P)) == pixel;
        }
        return run_value<P>(cur, x0) == pixel;
    }

    // Consecutive pixels from x0 on, at most limit, that equal their prediction.
    template <class P>
    std::uint32_t match_length(const std::uint8_t* cur, std::uint32_t x0, std::uint32_t limit) const
    {
        const std::uint8_t* start = cur + std::uint64_t{x0} * sizeof(P);
        const std::size_t bytes = std::size_t{limit} * sizeof(P);
        switch (m_kind)
        {
            case ReferenceKind::Generic:
                return static_cast<std::uint32_t>(
                    mismatch_bytes(start, m_position + std::uint64_t{x0} * sizeof(P), bytes) / sizeof(P));
            case ReferenceKind::LeftRun:
            case ReferenceKind::Ruc:
            {
                const P value = run_value<P>(cur, x0);
                std::uint8_t pixel[sizeof(P)];
                std::memcpy(pixel, &value, sizeof(P));
                return static_cast<std::uint32_t>(mismatch_pattern(start, repeat_pixel(pixel, sizeof(P)), bytes) /
                                                  sizeof(P));
            }
            case ReferenceKind::None:
            default:
                return 0;
        }
    }

    // The pixel against which a literal at x is differenced: a generic reference's own, else the left pixel.
    const std::uint8_t* difference_base(const std::uint8_t* cur, std::uint32_t x, std::uint32_t pixelSize) const
    {
        return m_kind == ReferenceKind::Generic ? m_position + std::uint64_t{x} * pixelSize
                                                : cur + (std::int64_t{x} - 1) * pixelSize;
    }

    // After a literal pixel: A takes B, B takes the literal.
    void update_colours(const std::uint8_t* pixel, std::uint32_t pixelSize)
    {
        std::memcpy(m_rucA, m_rucB, sizeof(m_rucA));
        std::memcpy(m_rucB, pixel, pixelSize);
    }

private:
    const std::uint8_t* m_position = nullptr;
};

}  // namespace alla

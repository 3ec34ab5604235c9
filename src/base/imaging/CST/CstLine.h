#pragma once

#include <array>
#include <cstdint>

namespace base::imaging::cst
{

// One raster line as the colour engine sees it: a channel pointer for each component, each at that
// component's byte in the line's first pixel, and a stride that steps every channel to the next pixel.
// Input lines have the channels B, G, R, A; output lines C, M, Y, K, or K alone.
struct CstLine
{
    std::uint16_t channelCount;
    std::int16_t pixelStride;  // bytes from one pixel to the next
    std::uint32_t pixelCount;
    std::uint8_t* const* ppChannels;
};

// The engine's planes. Each has its own lookup-table switch, index and table; lines are converted with the
// Image plane's.
enum class CstObjectType : std::uint32_t
{
    Text = 0,
    Graphics = 1,
    Image = 2,
};

inline constexpr std::size_t kCstPlaneCount = 3;

// The descriptor of an interleaved line, the form the colour stage passes: channel count and stride are the
// bytes of a pixel, channel k points at byte k of the line. It owns the channel pointer array that its
// `CstLine` refers to, so it stays where it was made.
class CstInterleavedLine
{
public:
    static constexpr std::uint16_t kMaxChannels = 4;

    // bytesPerPixel is 1 to 4. The engine never writes through an input line, so a read-only line may be
    // described too.
    CstInterleavedLine(const std::uint8_t* pLine, std::uint16_t bytesPerPixel, std::uint32_t pixelCount)
        : m_line{bytesPerPixel, static_cast<std::int16_t>(bytesPerPixel), pixelCount, m_channels.data()}
    {
        auto* pFirst = const_cast<std::uint8_t*>(pLine);
        for (std::uint16_t channel = 0; channel < kMaxChannels; ++channel)
        {
            m_channels[channel] = channel < bytesPerPixel ? pFirst + channel : nullptr;
        }
    }

    CstInterleavedLine(const CstInterleavedLine&) = delete;
    CstInterleavedLine& operator=(const CstInterleavedLine&) = delete;

    const CstLine* Get() const { return &m_line; }

private:
    std::array<std::uint8_t*, kMaxChannels> m_channels{};
    CstLine m_line;
};

}  // namespace base::imaging::cst

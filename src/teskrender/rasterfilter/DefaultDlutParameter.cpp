#include "DefaultDlutParameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace teskrender::rasterfilter
{

namespace
{

using base::imaging::DlutTable;

struct Ink
{
    double c;
    double m;
    double y;
    double k;
};

Ink operator*(double weight, const Ink& ink)
{
    return {weight * ink.c, weight * ink.m, weight * ink.y, weight * ink.k};
}

Ink operator+(const Ink& left, const Ink& right)
{
    return {left.c + right.c, left.m + right.m, left.y + right.y, left.k + right.k};
}

// The printer's inks for the corners of the colour cube. These are the device's measured solids; everything
// between them is mixed from them.
constexpr Ink kWhiteInk{0, 0, 0, 0};
constexpr Ink kBlackInk{0, 0, 0, 255};
constexpr Ink kRedInk{0, 254, 255, 0};
constexpr Ink kGreenInk{202, 0, 232, 0};
constexpr Ink kBlueInk{255, 184, 0, 0};
constexpr Ink kYellowInk{0, 0, 254, 0};
constexpr Ink kMagentaInk{0, 255, 0, 0};
constexpr Ink kCyanInk{217, 0, 54, 0};

// The middle grey (grid point 8 on every axis) prints with this much black. A linear ramp would give 127.5;
// the black of brightness v is 1 - v^kToneExponent, which bends the ramp to this value while keeping its ends.
constexpr double kMidGreyBlack = 134.0;
constexpr double kFullInk = 255.0;
const double kToneExponent = std::log((kFullInk - kMidGreyBlack) / kFullInk) / std::log(0.5);

enum Channel : std::size_t
{
    kRed = 0,
    kGreen = 1,
    kBlue = 2,
};

// The ink of the primary and of the secondary whose tetrahedron holds a colour, by its largest channel and,
// for the secondary, its two largest channels.
Ink PrimaryInk(Channel largest)
{
    static constexpr std::array<Ink, 3> kPrimaries{kRedInk, kGreenInk, kBlueInk};
    return kPrimaries[largest];
}

Ink SecondaryInk(Channel largest, Channel second)
{
    const bool red = largest == kRed || second == kRed;
    const bool green = largest == kGreen || second == kGreen;
    if (red && green)
    {
        return kYellowInk;
    }
    return red ? kMagentaInk : kCyanInk;
}

// The colour inks of a colour at full brightness (its largest component 1): the mix of white, the secondary and
// the primary of its hue tetrahedron.
Ink BrightInk(const std::array<double, 3>& rgb)
{
    std::array<Channel, 3> order{kRed, kGreen, kBlue};
    // Stable, so that equal components keep one fixed order and neighbouring tetrahedra meet without a seam.
    std::stable_sort(order.begin(), order.end(), [&rgb](Channel a, Channel b) { return rgb[a] > rgb[b]; });
    const double middle = rgb[order[1]];
    const double smallest = rgb[order[2]];
    return smallest * kWhiteInk + (middle - smallest) * SecondaryInk(order[0], order[1]) +
           (1.0 - middle) * PrimaryInk(order[0]);
}

// How much of its bright colour inks a colour of brightness v keeps. A dark colour keeps most of its colour
// and gains black, rather than fading towards grey; at black the colour inks are gone.
double ColourShare(double brightness)
{
    return 1.0 - (1.0 - brightness) * (1.0 - brightness);
}

// The ink of a colour whose components (red, green, blue) lie in 0..1: the colour inks of its hue at full
// brightness, scaled by what its brightness keeps of them, and black for the rest of its darkness.
Ink MixInk(const std::array<double, 3>& rgb)
{
    const double brightness = std::max({rgb[kRed], rgb[kGreen], rgb[kBlue]});
    Ink ink = kBlackInk;
    if (brightness > 0.0)
    {
        const Ink bright = BrightInk({rgb[kRed] / brightness, rgb[kGreen] / brightness, rgb[kBlue] / brightness});
        ink = ColourShare(brightness) * bright;
        ink.k = kBlackInk.k * (1.0 - std::pow(brightness, kToneExponent));
    }
    return ink;
}

std::uint8_t ToByte(double value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

DlutTable BuildTable()
{
    DlutTable table{};
    for (auto& curve : table.curves)
    {
        for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
        {
            curve[value] = static_cast<std::uint8_t>(value);
        }
    }

    // Point p of an axis stands for the curve output 16 x p, so the last point is a full 256, that is 1.
    const double lastPoint = static_cast<double>(DlutTable::kGridPoints - 1);
    auto component = [&lastPoint](std::size_t point) { return static_cast<double>(point) / lastPoint; };
    for (std::size_t b = 0; b < DlutTable::kGridPoints; ++b)
    {
        for (std::size_t g = 0; g < DlutTable::kGridPoints; ++g)
        {
            for (std::size_t r = 0; r < DlutTable::kGridPoints; ++r)
            {
                const Ink ink = MixInk({component(r), component(g), component(b)});
                table.grid[DlutTable::GridIndex(b, g, r)] =
                    DlutTable::PackCmyk(ToByte(ink.c), ToByte(ink.m), ToByte(ink.y), ToByte(ink.k));
            }
        }
    }
    return table;
}

}  // namespace

DefaultDlutParameter::DefaultDlutParameter() = default;

const base::imaging::DlutTable* DefaultDlutParameter::GetTable() const
{
    static const DlutTable kTable = BuildTable();
    return &kTable;
}

}  // namespace teskrender::rasterfilter

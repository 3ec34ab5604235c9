/*
 * Computes a colour test picture in memory and, separately, encodes pixel rows as a PNG by hand.
 * The sweep gives each column a hue or grey and each row a lightness, then stores blue, green, red
 * and an opaque alpha. The writer takes red, green, blue without alpha, so sweep pixels must be
 * reordered first. It wraps the rows in a zlib stream, then in checksummed chunks, and writes the
 * file in one go.
 */
#include "ColourSweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace test::colour
{

namespace
{

constexpr std::uint32_t kGreyColumns = 16;

// Splits the circle into six sectors of 60 degrees; in each, one channel is 1, one is 0 and x
// ramps between them. Hue 90 gives sector 1.5 and x = 0.5, so {0.5, 1, 0}. Expects a hue that is
// not negative.
std::array<double, 3> HueToRgb(double hue)
{
    const double sector = std::fmod(hue, 360.0) / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0);
    switch (static_cast<int>(sector))
    {
        case 0:
            return {1, x, 0};
        case 1:
            return {x, 1, 0};
        case 2:
            return {0, 1, x};
        case 3:
            return {0, x, 1};
        case 4:
            return {x, 0, 1};
        default:
            return {1, 0, x};
    }
}

std::uint8_t ToByte(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Bitwise CRC-32, lowest bit first. The result lacks the final inversion, which the caller must
// apply.
std::uint32_t Crc32(const std::uint8_t* pBytes, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu)
{
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= pBytes[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            // The subtraction makes a mask of all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc;
}

void AppendBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length field counts the data alone, while the checksum covers the type letters as well. The
// fifth char of type is the terminator and is left out.
void AppendChunk(std::vector<std::uint8_t>& file, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    AppendBigEndian32(file, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    file.insert(file.end(), typed.begin(), typed.end());
    AppendBigEndian32(file, Crc32(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t kMaxStored = 65535;
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw)
    {
        // Reducing at every byte keeps both Adler-32 sums below 65521, so each fits in 16 bits
        // when they are joined at the end.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t position = 0;
    // Runs at least once, so empty input still yields the final block that deflate requires. 70000
    // bytes become blocks of 65535 and 4465.
    do
    {
        const std::size_t size = std::min(kMaxStored, raw.size() - position);
        const bool last = position + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        // The length is repeated with its bits inverted, low byte first like the length itself; a
        // decoder rejects a block where the two disagree.
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(position),
                   raw.begin() + static_cast<std::ptrdiff_t>(position + size));
        position += size;
    } while (position < raw.size());
    AppendBigEndian32(out, (b << 16) | a);
    return out;
}

}  // namespace

// Needs a width of at least 16, for the grey columns, and a height of at least 2, because
// lightness is divided by height - 1.
Sweep MakeHueLightnessSweep(std::uint32_t width, std::uint32_t height)
{
    Sweep sweep{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    const std::uint32_t hueColumns = width - kGreyColumns;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // 1 at the top (white), 0.5 the pure hue, 0 at the bottom (black).
        const double lightness = 1.0 - static_cast<double>(y) / (height - 1);
        for (std::uint32_t x = 0; x < width; ++x)
        {
            std::array<double, 3> rgb{lightness, lightness, lightness};
            if (x < hueColumns)
            {
                // Dividing by the column count keeps the hue below 360, so the last hue column
                // does not repeat the red of the first.
                const std::array<double, 3> hue = HueToRgb(360.0 * x / hueColumns);
                for (std::size_t channel = 0; channel < 3; ++channel)
                {
                    // Both branches give the pure hue at 0.5. At lightness 0.75 a channel of 0
                    // rises to 0.5; at 0.25 a channel of 1 falls to 0.5.
                    rgb[channel] = lightness >= 0.5 ? hue[channel] + (1.0 - hue[channel]) * (2.0 * lightness - 1.0)
                                                    : hue[channel] * 2.0 * lightness;
                }
            }
            std::uint8_t* pPixel = &sweep.bgra[(std::size_t{y} * width + x) * 4];
            pPixel[0] = ToByte(rgb[2]);
            pPixel[1] = ToByte(rgb[1]);
            pPixel[2] = ToByte(rgb[0]);
            pPixel[3] = 255;
        }
    }
    return sweep;
}

void WriteRgbPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                 const std::vector<std::uint8_t>& rgb)
{
    // Each row is one filter byte plus width x 3 bytes, so a 2 x 2 picture takes 14 bytes here.
    // rgb must hold width x height x 3 bytes.
    std::vector<std::uint8_t> raw;
    raw.reserve((std::size_t{width} * 3 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        raw.push_back(0);  // no filter
        const auto start = rgb.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * width * 3);
        raw.insert(raw.end(), start, start + static_cast<std::ptrdiff_t>(width) * 3);
    }
    std::vector<std::uint8_t> header;
    AppendBigEndian32(header, width);
    AppendBigEndian32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", StoredZlib(raw));
    AppendChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A path that could not be opened ends here too, as the stream stays in its failed state.
    if (!out)
    {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace test::colour

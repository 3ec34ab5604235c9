/*
 * Draws a page of made-up text into a BGRA buffer and measures how much of it is inked. The
 * constructor lays out lines of random words, each letter becomes a few strokes, and each stroke
 * is a filled rectangle. Nothing clips at the lower levels, so the layout has to keep every glyph
 * inside the margins.
 */
#include "TextPage.h"

#include <random>

namespace bench::colour
{

namespace
{

constexpr std::uint32_t kMargin = 590;     // 25 mm
constexpr std::uint32_t kLinePitch = 100;  // 12 point lines
constexpr std::uint32_t kGlyphHeight = 62;
constexpr std::uint32_t kStroke = 7;
constexpr std::uint32_t kWordGap = 36;
constexpr std::uint32_t kGlyphGap = 9;
constexpr std::uint8_t kWhite = 255;

// Writes without bounds checks; the rectangle must lie wholly on the page.
void Fill(std::vector<std::uint8_t>& pixels, std::uint32_t left, std::uint32_t top, std::uint32_t width,
          std::uint32_t height, const std::uint8_t (&bgra)[4])
{
    for (std::uint32_t y = top; y < top + height; ++y)
    {
        std::uint8_t* pPixel = pixels.data() + std::size_t{y} * TextPage::kStride + std::size_t{left} * 4;
        for (std::uint32_t x = 0; x < width; ++x, pPixel += 4)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                pPixel[channel] = bgra[channel];
            }
        }
    }
}

// A glyph drawn as a few strokes: the left stem, and the top, middle or bottom bars as chosen.
void Glyph(std::vector<std::uint8_t>& pixels, std::uint32_t left, std::uint32_t top, std::uint32_t width,
           unsigned shape, const std::uint8_t (&bgra)[4])
{
    Fill(pixels, left, top, kStroke, kGlyphHeight, bgra);
    // Each bit of shape adds one stroke to the stem: 1 top, 2 middle, 4 bottom, 8 right side.
    // Shape 5 is a stem with top and bottom bars, and 15 has all of them.
    if ((shape & 1) != 0)
    {
        Fill(pixels, left, top, width, kStroke, bgra);
    }
    if ((shape & 2) != 0)
    {
        Fill(pixels, left, top + (kGlyphHeight - kStroke) / 2, width, kStroke, bgra);
    }
    if ((shape & 4) != 0)
    {
        Fill(pixels, left, top + kGlyphHeight - kStroke, width, kStroke, bgra);
    }
    if ((shape & 8) != 0)
    {
        Fill(pixels, left + width - kStroke, top, kStroke, kGlyphHeight, bgra);
    }
}

}  // namespace

// Filling every byte with 255 makes the paper white and opaque at once.
TextPage::TextPage() : pixels(std::size_t{kStride} * kHeight, kWhite)
{
    const std::uint8_t kBlack[4] = {0, 0, 0, 255};
    // In BGRA order: blue 30, green 20, red 200.
    const std::uint8_t kRed[4] = {30, 20, 200, 255};
    // The standard fixes the output of mt19937, and plain remainders are used instead of library
    // distributions, so the page is the same with every standard library.
    std::mt19937 random(1);
    std::uint32_t line = 0;
    for (std::uint32_t top = kMargin; top + kLinePitch < kHeight - kMargin; top += kLinePitch, ++line)
    {
        const auto& colour = line == 0 ? kRed : kBlack;
        // A short last line ends each paragraph of eight.
        const std::uint32_t right = line % 8 == 7 ? kWidth / 2 : kWidth - kMargin;
        std::uint32_t x = kMargin;
        while (true)
        {
            const std::uint32_t letters = 2 + random() % 8;
            // The whole word is measured before any of it is drawn, so a word that doesn't fit
            // ends the line instead of being cut. The longest is 9 * (43 + 9) = 468 pixels, which
            // fits even a short line.
            std::uint32_t wordWidth = 0;
            std::vector<std::uint32_t> widths;
            for (std::uint32_t letter = 0; letter < letters; ++letter)
            {
                widths.push_back(24 + random() % 20);
                wordWidth += widths.back() + kGlyphGap;
            }
            if (x + wordWidth > right)
            {
                break;
            }
            for (const std::uint32_t width : widths)
            {
                Glyph(pixels, x, top, width, 1 + random() % 15, colour);
                x += width + kGlyphGap;
            }
            x += kWordGap;
        }
    }
}

double TextPage::InkShare() const
{
    std::size_t ink = 0;
    for (std::size_t index = 0; index < pixels.size(); index += 4)
    {
        // Alpha is left out: a pixel is ink when its blue, green or red differs from white.
        ink += pixels[index] != kWhite || pixels[index + 1] != kWhite || pixels[index + 2] != kWhite ? 1 : 0;
    }
    return static_cast<double>(ink) / (static_cast<double>(pixels.size()) / 4.0);
}

}  // namespace bench::colour

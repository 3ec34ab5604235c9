/*
 * Draws the benchmark's bi-level pages in memory, with no input files. Both makers start from a
 * white page of packed bits. The text page is set line by line from random glyphs, and all its ink
 * goes through SetPixel, which clips at the page edges. The picture page computes a row of grey
 * values at a time, has the binarizer turn it into bits and copies the packed row into place.
 * Their random numbers come from seeded generators drawn in a fixed order, so adding, dropping or
 * moving a draw changes everything drawn after it.
 */
#include "SyntheticPages.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "imaging/jbf/ThresholdBinarizer.h"

namespace bench::jbf
{
namespace
{

constexpr std::uint32_t kBitsPerByte = 8;

BilevelPage MakeBlankPage(std::uint32_t width, std::uint32_t height)
{
    BilevelPage page;
    page.width = width;
    page.height = height;
    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes a line.
    page.bytesPerLine = (width + kBitsPerByte - 1) / kBitsPerByte;
    // The cast comes before the product so that a large page is not computed in 32 bits. Zero bits
    // are white, so the drawing code only ever sets bits.
    page.bits.assign(static_cast<std::size_t>(page.bytesPerLine) * height, 0);
    return page;
}

// Pixels outside the page are dropped, which lets the glyph code draw without checking its
// position.
void SetPixel(BilevelPage& page, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(page.width) || y >= static_cast<std::int32_t>(page.height))
    {
        return;
    }
    // For x = 10 this is byte 1 of the line and the mask 0x80 >> 2 = 0x20, the third pixel from
    // the left in that byte.
    page.bits[static_cast<std::size_t>(y) * page.bytesPerLine + static_cast<std::size_t>(x) / kBitsPerByte] |=
        static_cast<std::uint8_t>(0x80u >> (x % kBitsPerByte));
}

// The right and bottom edges are exclusive, and a width or height of zero or less draws nothing.
void FillRect(BilevelPage& page, std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h)
{
    for (std::int32_t y = top; y < top + h; ++y)
    {
        for (std::int32_t x = left; x < left + w; ++x)
        {
            SetPixel(page, x, y);
        }
    }
}

// An elliptic ring of the given stroke, centred in the box.
void Ring(BilevelPage& page, std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h, std::int32_t stroke)
{
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    for (std::int32_t y = 0; y < h; ++y)
    {
        for (std::int32_t x = 0; x < w; ++x)
        {
            // Distances are taken from pixel centres, hence the 0.5, and divided by the radii so
            // that the ellipse's edge lies at 1. A pixel is inked when it is inside the outer
            // ellipse and outside the inner one. With width 26 and stroke 7 the radii across are
            // 13 and 6, so the middle row gets x = 0 to 6 on the left, seven pixels.
            const double dx = (x + 0.5 - rx) / rx;
            const double dy = (y + 0.5 - ry) / ry;
            const double outer = dx * dx + dy * dy;
            // The floor of 1 keeps the divisor positive when the stroke is as thick as the radius.
            const double ix = (x + 0.5 - rx) / std::max(1.0, rx - stroke);
            const double iy = (y + 0.5 - ry) / std::max(1.0, ry - stroke);
            if (outer <= 1.0 && ix * ix + iy * iy > 1.0)
            {
                SetPixel(page, left + x, top + y);
            }
        }
    }
}

// 10-point type at 600 dpi: x-height about 45 pixels, strokes about 7, lines 100 apart.
constexpr std::int32_t kXHeight = 45;
constexpr std::int32_t kAscender = 22;
constexpr std::int32_t kDescender = 18;
constexpr std::int32_t kStroke = 7;
constexpr std::int32_t kLinePitch = 100;
constexpr std::int32_t kMargin = 560;
constexpr std::int32_t kWordSpace = 24;
constexpr std::int32_t kLetterSpace = 6;
constexpr std::int32_t kGlyphKinds = 32;
constexpr std::uint32_t kPictureSeed = 7;

// Draws glyph kind at the given baseline and returns its advance.
std::int32_t DrawGlyph(BilevelPage& page, std::int32_t left, std::int32_t baseline, std::int32_t kind)
{
    // Widths run from 26 to 41. As 7 and 16 share no factor, sixteen successive kinds get sixteen
    // different widths: kind 0 gives 26, kind 7 gives 27 and kind 9 gives 41.
    const std::int32_t width = 26 + (kind * 7) % 16;
    const std::int32_t top = baseline - kXHeight;
    // Of the 32 kinds, 1, 6, 11 and so on up to 31 ascend, and 3, 10, 17, 24 and 31 descend. The
    // diagonal shapes ignore both flags.
    const bool ascends = kind % 5 == 1;
    const bool descends = kind % 7 == 3;
    const std::int32_t stemTop = ascends ? top - kAscender : top;
    const std::int32_t stemBottom = descends ? baseline + kDescender : baseline;
    switch (kind % 4)
    {
        case 0:  // a bowl, perhaps with a stem: o, a, d, b, p, q
            Ring(page, left, top, width, kXHeight, kStroke);
            if (ascends || descends)
            {
                FillRect(page, left + width - kStroke, stemTop, kStroke, stemBottom - stemTop);
            }
            break;
        case 1:  // stems and an arch: n, m, h, u
            FillRect(page, left, stemTop, kStroke, stemBottom - stemTop);
            FillRect(page, left + width - kStroke, top + kStroke, kStroke, kXHeight - kStroke);
            FillRect(page, left, top, width - kStroke / 2, kStroke);
            break;
        case 2:  // a stem with bars: t, f, l, i
            FillRect(page, left + width / 2 - kStroke / 2, stemTop, kStroke, stemBottom - stemTop);
            FillRect(page, left + 2, top, width - 4, kStroke - 1);
            if (kind % 3 == 0)
            {
                FillRect(page, left + width / 2, baseline - kStroke, width / 2, kStroke);
            }
            break;
        default:  // diagonals: v, w, x, k
            for (std::int32_t y = 0; y < kXHeight; ++y)
            {
                // The two strokes start at the outer edges and close in on each other towards the
                // baseline. For kind 3, 31 wide, they begin at 0 and 24 and end at 11 and 13 in
                // the last row.
                const std::int32_t shift = (y * (width - kStroke)) / (2 * kXHeight);
                FillRect(page, left + shift, top + y, kStroke, 1);
                FillRect(page, left + width - kStroke - shift, top + y, kStroke, 1);
            }
            break;
    }
    return width + kLetterSpace;
}

}  // namespace

// Takes the raw output of mt19937 modulo a range rather than a standard distribution, whose
// results may differ between libraries. A page no taller than 1187 rows has no room for a line
// between the margins and stays blank.
BilevelPage MakeTextPage(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    BilevelPage page = MakeBlankPage(width, height);
    std::mt19937 random(seed);
    const std::int32_t right = static_cast<std::int32_t>(width) - kMargin;
    const std::int32_t bottom = static_cast<std::int32_t>(height) - kMargin;
    // Puts the top of the first line's ascenders exactly on the margin: 627 - 45 - 22 = 560.
    std::int32_t baseline = kMargin + kXHeight + kAscender;
    std::int32_t linesInParagraph = 0;
    while (baseline < bottom)
    {
        // The first line of a paragraph is indented by four word spaces, 96 pixels.
        std::int32_t x = kMargin + (linesInParagraph == 0 ? 4 * kWordSpace : 0);
        // The last line of a paragraph stops short.
        const bool lastLine = random() % 9 == 0;
        // A last line ends at 10 to 79 percent of the text width. On a page 4960 wide that width
        // is 3840, so the end lies between 944 and 3593. The second number is drawn only for a
        // last line.
        const std::int32_t lineEnd =
            lastLine ? kMargin + (right - kMargin) * static_cast<std::int32_t>(random() % 70 + 10) / 100 : right;
        while (true)
        {
            const std::int32_t letters = static_cast<std::int32_t>(random() % 8) + 2;
            // Reckons 40 pixels a letter, while real advances run from 32 to 47. A word of nine
            // wide letters can thus take 423 pixels where 360 were allowed for, and reach a little
            // into the right margin. The word that does not fit is dropped, not carried to the
            // next line.
            if (x + letters * 40 > lineEnd)
            {
                break;
            }
            for (std::int32_t letter = 0; letter < letters; ++letter)
            {
                x += DrawGlyph(page, x, baseline, static_cast<std::int32_t>(random() % kGlyphKinds));
            }
            x += kWordSpace;
        }
        baseline += kLinePitch;
        linesInParagraph = lastLine ? 0 : linesInParagraph + 1;
        if (lastLine)
        {
            // Half a line more between paragraphs, so the next baseline is 150 rows down.
            baseline += kLinePitch / 2;
        }
    }
    return page;
}

BilevelPage MakePicturePage(std::uint32_t width, std::uint32_t height)
{
    BilevelPage page = MakeBlankPage(width, height);
    base::imaging::jbf::ThresholdBinarizer binarizer(base::imaging::jbf::GetBuiltInThresholdMatrix());
    // Serves twice: it holds one grey byte a pixel going into BinarizeLine, and the packed bits
    // are then taken from its front.
    std::vector<std::uint8_t> line(width);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    constexpr double kGrain = 0.08;
    constexpr std::uint32_t kGrainLevels = 1024;
    std::minstd_rand grainSource(kPictureSeed);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            // Broad gradients with a few soft features, as in a photograph: the whole tone range appears.
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double dx = u - 0.6;
            const double dy = v - 0.35;
            // Waves of 0.25 around mid-tone, a soft bump of 0.2 centred at 0.6 across and 0.35
            // down, and a slope that adds 0.075 at the top and takes as much away at the bottom.
            const double tone = 0.5 + 0.25 * std::sin(kTwoPi * (1.5 * u + 0.4 * v)) * std::cos(kTwoPi * 2.2 * v) +
                                0.2 * std::exp(-(dx * dx + dy * dy) * 18.0) - 0.15 * (v - 0.5);
            // Grain: a few percent of the tone range, so that dots do not repeat exactly.
            const double grain = kGrain * (static_cast<double>(grainSource() % kGrainLevels) / kGrainLevels - 0.5);
            // Clamping before the scaling keeps the rounded value within 0 to 255, so the cast
            // cannot wrap.
            line[x] = static_cast<std::uint8_t>(std::lround(std::clamp(tone + grain, 0.0, 1.0) * 255.0));
        }
        binarizer.BinarizeLine(line.data(), static_cast<std::int32_t>(width), y);
        std::copy(line.begin(), line.begin() + page.bytesPerLine,
                  page.bits.begin() + static_cast<std::ptrdiff_t>(y) * page.bytesPerLine);
    }
    return page;
}

}  // namespace bench::jbf

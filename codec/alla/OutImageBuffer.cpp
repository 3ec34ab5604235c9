/*
 * Turns a decoded line into the line the caller receives. When neither colour conversion nor
 * sub-sampling is in use, the decoded line goes to the callback directly. Otherwise expand
 * rebuilds full-width pixels in the extra area, convert_to_rgb changes them in place if needed,
 * and that area is delivered. With vertical sub-sampling, two calls of write_line draw on the same
 * decoded line, and the lines swap after the second.
 */
#include "alla/OutImageBuffer.h"

#include <cstring>

#include "alla/ColourConversion.h"

namespace alla
{
namespace
{

// These values must agree with what sample_pattern returns, since write_line rejects a pattern not
// listed here. In the sub-sampled Pairs layouts one coded pixel holds both Cb and Cr; in the Split
// layouts two neighbouring coded pixels hold one of them each.
constexpr std::uint32_t kPlain = 17;
constexpr std::uint32_t kPlainPairs = 273;
constexpr std::uint32_t kPlainSplit = 529;
constexpr std::uint32_t kHorizontal = 33;
constexpr std::uint32_t kVertical = 18;
constexpr std::uint32_t kBoth = 34;
constexpr std::uint32_t kHorizontalPairs = 289;
constexpr std::uint32_t kVerticalPairs = 274;
constexpr std::uint32_t kBothPairs = 290;
constexpr std::uint32_t kHorizontalSplit = 545;
constexpr std::uint32_t kVerticalSplit = 530;
constexpr std::uint32_t kBothSplit = 546;

bool needs_separate_output(const Info& info)
{
    return info.bprm.colour_conversion != 0 || info.bprm.horizontal_subsampling == 2 || info.bprm.vertical_unit == 2;
}

}  // namespace

// The extra area is requested only when the output differs from the coded line. Its one spare
// pixel takes the second half of the last pair when the width is odd.
OutImageBuffer::OutImageBuffer(const Info& info, ErrorState& errors)
    : ImageBuffer(info, info.components,
                  needs_separate_output(info) ? std::uint64_t{info.input_line_bytes} + info.input_pixel_bytes : 0,
                  info.out_user[0], errors),
      m_separateOutput(needs_separate_output(info)),
      m_pattern(sample_pattern(info))
{
}

bool OutImageBuffer::write_line(bool firstOfUnit)
{
    if (!ready())
    {
        return false;
    }
    // Checked before anything is written, so expand can count on a known pattern.
    switch (m_pattern)
    {
        case kPlain:
        case kPlainPairs:
        case kPlainSplit:
        case kHorizontal:
        case kVertical:
        case kBoth:
        case kHorizontalPairs:
        case kVerticalPairs:
        case kBothPairs:
        case kHorizontalSplit:
        case kVerticalSplit:
        case kBothSplit:
            break;
        default:
            m_errors.fail(kErrorUnknownPattern);
            return false;
    }
    if (m_separateOutput)
    {
        expand(firstOfUnit);
        if (m_info.bprm.colour_conversion != 0)
        {
            // Must follow expand, which leaves Y, Cb and Cr in the places where red, green and
            // blue (or the reverse) go.
            convert_to_rgb();
        }
    }
    const std::uint8_t* output = m_separateOutput ? extra_area() : current_line();
    const auto count = static_cast<std::int32_t>(m_info.input_line_bytes);
    // Without a callback the result is -1, which never equals a valid line size and so ends as
    // kErrorBadOutput. A partly taken line fails in the same way.
    const std::int32_t taken = m_info.callback_out != nullptr ? m_info.callback_out(output, count, m_user) : -1;
    if (taken != count)
    {
        m_errors.fail(kErrorBadOutput);
        return false;
    }
    // The first line of a unit keeps the decoded line in place, because the second line is built
    // from it too. Swapping here would make the second call expand the wrong line.
    if (!firstOfUnit)
    {
        swap_lines();
    }
    return true;
}

void OutImageBuffer::expand(bool firstOfUnit)
{
    const std::uint8_t* line = current_line();
    std::uint8_t* out = extra_area();
    const std::uint32_t c = m_pixelSize;  // bytes of a coded pixel
    const std::uint32_t ipb = m_info.input_pixel_bytes;
    const std::uint32_t width = m_info.ihdr.width;
    const bool tagged = m_info.ihdr.tag_mode != 0;
    const bool tagFirst = tagged && m_info.ihdr.tag_position == 1;

    // For kVertical the repeat comes from write_line being called twice on the same coded line, so
    // one copy per call is enough.
    if (m_pattern == kPlain || m_pattern == kVertical)
    {
        std::memcpy(out, line, std::uint64_t{width} * ipb);
        return;
    }
    if (m_pattern == kHorizontal || m_pattern == kBoth)
    {
        // Each coded pixel stands for a pair of input pixels; an odd width's last pair writes one pixel past the
        // line, into the room the output line has for it.
        for (std::uint32_t s = 0; s < m_info.samples_per_line; ++s)
        {
            std::memcpy(out + 2 * std::uint64_t{s} * ipb, line + std::uint64_t{s} * c, ipb);
            std::memcpy(out + (2 * std::uint64_t{s} + 1) * ipb, line + std::uint64_t{s} * c, ipb);
        }
        return;
    }

    // Colour-converted patterns: output pixels of Y, Cb, Cr (and the tag), converted to RGB afterwards.
    const int codedStart = tagFirst ? 1 : 0;
    // The tag is the first or the last byte of a pixel, and -1 means there is none. A coded pixel
    // of Y, Y, Cb, Cr, tag has 5 bytes and its tag at 4, while the 4-byte output pixel has it at
    // 3.
    const int codedTag = !tagged ? -1 : (tagFirst ? 0 : static_cast<int>(c) - 1);
    const int outStart = tagFirst ? 1 : 0;
    const int outTag = !tagged ? -1 : (tagFirst ? 0 : static_cast<int>(ipb) - 1);
    auto coded = [&](std::uint32_t index) { return line + std::uint64_t{index} * c; };
    // Writes one output pixel. The tag comes from the coded pixel given as tagSource, so output
    // pixels that share a coded pixel also share its tag.
    auto put = [&](std::uint32_t index, std::uint8_t y, std::uint8_t cb, std::uint8_t cr, const std::uint8_t* tagSource)
    {
        std::uint8_t* pixel = out + std::uint64_t{index} * ipb;
        pixel[outStart] = y;
        pixel[outStart + 1] = cb;
        pixel[outStart + 2] = cr;
        if (outTag >= 0)
        {
            pixel[outTag] = tagSource[codedTag];
        }
    };
    const bool second = !firstOfUnit;
    // Rounded up for odd widths: width 5 gives 3 pairs, and the last one writes pixel 5, just past
    // the line, into the spare pixel.
    const std::uint32_t pairs = (width + 1) / 2;
    switch (m_pattern)
    {
        case kPlainPairs:
        case kPlainSplit:
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const std::uint8_t* p = coded(x);
                put(x, p[codedStart], p[codedStart + 1], p[codedStart + 2], p);
            }
            break;
        // A coded pixel holds two Y values side by side, then the Cb and Cr that both output
        // pixels share.
        case kHorizontalPairs:
            for (std::uint32_t s = 0; s < pairs; ++s)
            {
                const std::uint8_t* p = coded(s) + codedStart;
                put(2 * s, p[0], p[2], p[3], coded(s));
                put(2 * s + 1, p[1], p[2], p[3], coded(s));
            }
            break;
        // The two Y values belong to the upper and lower line, so the second call picks slot 1
        // with the same Cb and Cr.
        case kVerticalPairs:
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const std::uint8_t* p = coded(x) + codedStart;
                put(x, p[second ? 1 : 0], p[2], p[3], coded(x));
            }
            break;
        // Four Y values, the upper pair then the lower pair, come before the shared Cb and Cr. The
        // second line therefore starts at slot 2.
        case kBothPairs:
            for (std::uint32_t s = 0; s < pairs; ++s)
            {
                const std::uint8_t* p = coded(s) + codedStart;
                const int ySlot = second ? 2 : 0;
                put(2 * s, p[ySlot], p[4], p[5], coded(s));
                put(2 * s + 1, p[ySlot + 1], p[4], p[5], coded(s));
            }
            break;
        // Each coded pixel has its own Y and one chroma value: Cb in the even one, Cr in the odd
        // one. An odd width still reads a full last pair, so width 5 uses coded pixels 0 to 5.
        case kHorizontalSplit:
            for (std::uint32_t s = 0; s < pairs; ++s)
            {
                const std::uint8_t* first = coded(2 * s);
                const std::uint8_t* other = coded(2 * s + 1);
                const std::uint8_t cb = first[codedStart + 1];
                const std::uint8_t cr = other[codedStart + 1];
                put(2 * s, first[codedStart], cb, cr, first);
                put(2 * s + 1, other[codedStart], cb, cr, other);
            }
            break;
        // Two coded pixels describe one column: the first has the upper line's Y and Cb, the other
        // the lower line's Y and Cr. Chroma is taken from both whichever line is being built.
        case kVerticalSplit:
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const std::uint8_t* first = coded(2 * x);
                const std::uint8_t* other = coded(2 * x + 1);
                const std::uint8_t* mine = second ? other : first;
                put(x, mine[codedStart], first[codedStart + 1], other[codedStart + 1], mine);
            }
            break;
        // The first coded pixel has both upper Y values and Cb, the other both lower Y values and
        // Cr. The tag follows the pixel that supplies the Y values.
        case kBothSplit:
            for (std::uint32_t s = 0; s < pairs; ++s)
            {
                const std::uint8_t* first = coded(2 * s);
                const std::uint8_t* other = coded(2 * s + 1);
                const std::uint8_t* mine = second ? other : first;
                const std::uint8_t cb = first[codedStart + 2];
                const std::uint8_t cr = other[codedStart + 2];
                put(2 * s, mine[codedStart], cb, cr, mine);
                put(2 * s + 1, mine[codedStart + 1], cb, cr, mine);
            }
            break;
        default:
            break;
    }
}

// Works in place on the extra area and stops at the image width, so the spare pixel of an odd
// width is left unconverted. A leading tag byte is skipped and a trailing one is not touched.
void OutImageBuffer::convert_to_rgb()
{
    std::uint8_t* out = extra_area();
    const std::uint32_t ipb = m_info.input_pixel_bytes;
    const int first = m_info.ihdr.tag_mode != 0 && m_info.ihdr.tag_position == 1 ? 1 : 0;
    const bool bgr = m_info.bprm.colour_conversion == 2;
    for (std::uint32_t x = 0; x < m_info.ihdr.width; ++x)
    {
        std::uint8_t* pixel = out + std::uint64_t{x} * ipb + first;
        // Chroma bytes are read as signed differences, so 255 means -1. All three inputs are read
        // before the pixel is overwritten.
        const Rgb rgb = to_rgb(pixel[0], static_cast<std::int8_t>(pixel[1]), static_cast<std::int8_t>(pixel[2]));
        pixel[0] = bgr ? rgb.blue : rgb.red;
        pixel[1] = rgb.green;
        pixel[2] = bgr ? rgb.red : rgb.blue;
    }
}

}  // namespace alla

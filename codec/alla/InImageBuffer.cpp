/*
 * Fetches input lines for the encoder and leaves them in the current line in the coded pixel
 * layout. read_line() swaps lines at the start of a vertical unit, calls the input callback,
 * duplicates the last pixel, converts colours if asked, and then either widens the pixels in place
 * or sub-samples them from a separate area. With a vertical unit of 2, the first line writes its
 * share of each average into the coded pixels and the second adds to it, so the two calls must
 * come in that order with no swap between them.
 */
#include "alla/InImageBuffer.h"

#include <cstring>

#include "alla/ColourConversion.h"

namespace alla
{
namespace
{

// Both the size of the extra area and m_separateInput come from this test, so input_area() points
// to the extra area only when room was reserved for it.
bool is_subsampled(const Info& info)
{
    return info.bprm.horizontal_subsampling == 2 || info.bprm.vertical_unit == 2;
}

// The values are results of sample_pattern(): 17 is 0 x 256 + 1 x 16 + 1, and 290 is 1 x 256 + 2 x
// 16 + 2. A change to that formula must be carried over here.
constexpr std::uint32_t kPlain = 17;        // no sub-sampling
constexpr std::uint32_t kPlainPairs = 273;  // no sub-sampling, arrangement 1
constexpr std::uint32_t kPlainSplit = 529;  // no sub-sampling, arrangement 2
constexpr std::uint32_t kHorizontal = 33;
constexpr std::uint32_t kVertical = 18;
constexpr std::uint32_t kBoth = 34;
constexpr std::uint32_t kHorizontalPairs = 289;
constexpr std::uint32_t kVerticalPairs = 274;
constexpr std::uint32_t kBothPairs = 290;
constexpr std::uint32_t kHorizontalSplit = 545;
constexpr std::uint32_t kVerticalSplit = 530;
constexpr std::uint32_t kBothSplit = 546;

// The samples of an input pixel after conversion to YCbCr, and its tag byte.
struct InputPixel
{
    std::uint8_t y;
    // Signed, so that a byte of 0xFF counts as -1 when chroma is averaged, not as 255.
    std::int8_t cb;
    std::int8_t cr;
    std::uint8_t tag;
};

}  // namespace

// The extra area has room for one input pixel beyond the line, because read_line() puts a copy of
// the last pixel there.
InImageBuffer::InImageBuffer(const Info& info, int component, ErrorState& errors)
    : ImageBuffer(info, info.pixel_size,
                  is_subsampled(info) ? std::uint64_t{info.input_line_bytes} + info.input_pixel_bytes : 0,
                  info.in_user[component], errors),
      m_separateInput(is_subsampled(info)),
      m_pattern(sample_pattern(info)),
      m_inputPixelBytes(info.input_pixel_bytes),
      m_inputLineBytes(info.input_line_bytes)
{
}

void InImageBuffer::read_line(std::int32_t k)
{
    if (!ready())
    {
        return;
    }
    // A negative k skips the colour conversion along with the input: the area already holds
    // converted samples, and a second conversion would distort them.
    if (k >= 0)
    {
        // Later lines of a unit add to the coded line that k = 0 began. A swap here would make
        // them add to the line before it.
        if (k == 0)
        {
            swap_lines();
        }
        std::uint8_t* input = input_area();
        const std::int32_t wanted = static_cast<std::int32_t>(m_inputLineBytes);
        // Without a callback the count is -1, which takes the same error path as a short read.
        const std::int32_t got = m_info.callback_in != nullptr ? m_info.callback_in(input, wanted, m_user) : -1;
        if (got != wanted)
        {
            // The lines may have been swapped already, so after this error the current line does
            // not hold a finished coded line.
            m_errors.fail(kErrorBadInput);
            return;
        }
        // An odd width pairs its last pixel with this copy of it.
        if (m_inputLineBytes >= m_inputPixelBytes)
        {
            // With width 5 the pairs are 0-1, 2-3 and 4-5, where 5 is the copy. When the input
            // goes straight into the current line and needs no widening, the copy lands on the
            // first margin pixel after the line, which restore_line_end() sets back to the fill
            // pixel.
            std::memmove(input + m_inputLineBytes, input + m_inputLineBytes - m_inputPixelBytes, m_inputPixelBytes);
        }
        if (m_info.bprm.colour_conversion != 0)
        {
            // The count takes in the copied pixel, so the copy has to be made before this step.
            convert_to_ycbcr(input, m_info.ihdr.width + 1);
        }
    }
    switch (m_pattern)
    {
        case kPlain:
        case kPlainPairs:
        case kPlainSplit:
            // Without sub-sampling there are no pixels to combine, so the arrangement makes no
            // difference here.
            widen_in_place();
            break;
        case kHorizontal:
        case kVertical:
        case kBoth:
        case kHorizontalPairs:
        case kVerticalPairs:
        case kBothPairs:
        case kHorizontalSplit:
        case kVerticalSplit:
        case kBothSplit:
            // Any k other than 0 selects the second line, which is how a negative k adds the old
            // input a second time. The patterns that are only horizontal ignore the flag.
            subsample(m_pattern, k != 0);
            break;
        default:
            m_errors.fail(kErrorUnknownPattern);
            break;
    }
}

void InImageBuffer::convert_to_ycbcr(std::uint8_t* pixels, std::uint32_t count) const
{
    // A leading tag byte moves the three colour samples up by one.
    const int first = m_info.ihdr.tag_mode != 0 && m_info.ihdr.tag_position == 1 ? 1 : 0;
    const bool bgr = m_info.bprm.colour_conversion == 2;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t* rgb = pixels + std::uint64_t{i} * m_inputPixelBytes + first;
        const int red = bgr ? rgb[2] : rgb[0];
        const int blue = bgr ? rgb[0] : rgb[2];
        // The three samples are read before the first one is written, since the results go back
        // into the same bytes.
        const YCbCr converted = to_ycbcr(red, rgb[1], blue);
        rgb[0] = converted.y;
        rgb[1] = static_cast<std::uint8_t>(converted.cb);
        rgb[2] = static_cast<std::uint8_t>(converted.cr);
    }
}

void InImageBuffer::widen_in_place()
{
    // Packed pixels also leave here when both sizes are one byte.
    if (m_inputPixelBytes == m_pixelSize)
    {
        return;
    }
    // From the end backwards, so that no pixel is overwritten before it has moved.
    std::uint8_t* line = current_line();
    for (std::uint32_t x = m_info.samples_per_line; x-- > 0;)
    {
        // Going from 3 to 4 bytes, pixel 2 moves from bytes 6-8 to 8-10 and byte 11 is cleared.
        // Pixel 1 moves from 3-5 to 4-6, so source and destination overlap and memcpy would not
        // do.
        std::memmove(line + std::uint64_t{x} * m_pixelSize, line + std::uint64_t{x} * m_inputPixelBytes,
                     m_inputPixelBytes);
        // Zero is also what the fill pixel holds in its padding bytes.
        std::memset(line + std::uint64_t{x} * m_pixelSize + m_inputPixelBytes, 0, m_pixelSize - m_inputPixelBytes);
    }
}

// Combines input pixels from the extra area into the current line. With secondLine set, the
// vertical patterns add to what the call for the first line left there, so that call must have
// come first.
void InImageBuffer::subsample(std::uint32_t pattern, bool secondLine)
{
    const std::uint8_t* input = extra_area();
    std::uint8_t* line = current_line();
    const std::uint32_t ipb = m_inputPixelBytes;
    const std::uint32_t ps = m_pixelSize;
    const std::uint32_t samples = m_info.samples_per_line;
    const bool tagged = m_info.ihdr.tag_mode != 0;
    const bool tagFirst = tagged && m_info.ihdr.tag_position == 1;

    if (pattern == kHorizontal || pattern == kVertical || pattern == kBoth)
    {
        // Unsigned byte averages; the tag byte keeps the first input pixel's value and its place.
        const int tagIndex = !tagged ? -1 : (tagFirst ? 0 : static_cast<int>(ipb) - 1);
        // Step 2 reads input pixels 2s and 2s + 1. At an odd width the last of these is the copy
        // made by read_line().
        const std::uint32_t step = pattern == kVertical ? 1 : 2;
        for (std::uint32_t s = 0; s < samples; ++s)
        {
            const std::uint8_t* p0 = input + std::uint64_t{s} * step * ipb;
            const std::uint8_t* p1 = pattern == kVertical ? p0 : p0 + ipb;
            std::uint8_t* out = line + std::uint64_t{s} * ps;
            for (std::uint32_t byte = 0; byte < ipb; ++byte)
            {
                const bool tag = static_cast<int>(byte) == tagIndex;
                if (pattern == kHorizontal)
                {
                    // The mean is truncated: 101 and 104 give 205 / 2 = 102.
                    out[byte] = tag ? p0[byte] : static_cast<std::uint8_t>((p0[byte] + p1[byte]) / 2);
                }
                else if (pattern == kVertical)
                {
                    // Each line is halved before the sum, so two lines of 255 give 127 + 127 = 254
                    // and the byte cannot wrap. The price is a lost unit at times: 101 and 103
                    // give 50 + 51 = 101.
                    const std::uint8_t share = tag ? p0[byte] : static_cast<std::uint8_t>(p0[byte] / 2);
                    out[byte] = !secondLine ? share : (tag ? out[byte] : static_cast<std::uint8_t>(out[byte] + share));
                }
                else
                {
                    // A pair adds at most 510 / 4 = 127 per line, so two lines stay within 254.
                    const std::uint8_t share = tag ? p0[byte] : static_cast<std::uint8_t>((p0[byte] + p1[byte]) / 4);
                    out[byte] = !secondLine ? share : (tag ? out[byte] : static_cast<std::uint8_t>(out[byte] + share));
                }
            }
            std::memset(out + ipb, 0, ps - ipb);
        }
        return;
    }

    // Colour-converted patterns: samples are Y (unsigned), Cb and Cr (signed); chroma is averaged in signed
    // arithmetic truncating towards zero. Each coded pixel carries the tag of the input pixel whose Y leads it.
    const int yOffset = tagFirst ? 1 : 0;
    const std::uint32_t components = m_info.components;
    // Counted from the components, not from the pixel size: in a widened pixel the padding follows
    // the tag.
    const int codedTag = !tagged ? -1 : (tagFirst ? 0 : static_cast<int>(components) - 1);
    const int codedStart = tagFirst ? 1 : 0;
    auto read = [&](std::uint32_t index)
    {
        // The index may equal the width when pixels are taken in pairs; it then reads the copied
        // last pixel.
        const std::uint8_t* p = input + std::uint64_t{index} * ipb;
        return InputPixel{p[yOffset], static_cast<std::int8_t>(p[yOffset + 1]),
                          static_cast<std::int8_t>(p[yOffset + 2]),
                          tagged ? p[tagFirst ? 0 : ipb - 1] : std::uint8_t{0}};
    };
    auto pixel = [&](std::uint32_t index) { return line + std::uint64_t{index} * ps; };
    auto sample = [&](std::uint8_t* coded, int slot) -> std::uint8_t& { return coded[codedStart + slot]; };
    auto set_tag = [&](std::uint8_t* coded, std::uint8_t tag)
    {
        if (codedTag >= 0)
        {
            coded[codedTag] = tag;
        }
    };
    // The stored byte is taken as signed again before the sum: 0xFD is -3, and a share of -2 makes
    // it -5, stored as 0xFB. Shares lie between -64 and 63, so two of them fit a signed byte.
    auto add_chroma = [](std::uint8_t& slot, int share)
    { slot = static_cast<std::uint8_t>(static_cast<std::int8_t>(slot) + share); };
    // Counts the groups of input pixels taken from one line. Width 5 gives 5 groups when only
    // lines are combined, and 3 when pixels are paired. The split patterns write two coded pixels
    // per group, so those 3 groups fill 6 samples.
    const std::uint32_t pairs =
        pattern == kVerticalPairs || pattern == kVerticalSplit ? m_info.ihdr.width : (m_info.ihdr.width + 1) / 2;
    for (std::uint32_t s = 0; s < pairs; ++s)
    {
        switch (pattern)
        {
            // One coded pixel holds Y, Y, Cb, Cr. Chroma of -3 and 2 gives -1 / 2 = 0, where a
            // right shift would give -1.
            case kHorizontalPairs:
            {
                const InputPixel p0 = read(2 * s);
                const InputPixel p1 = read(2 * s + 1);
                std::uint8_t* coded = pixel(s);
                std::memset(coded, 0, ps);
                sample(coded, 0) = p0.y;
                sample(coded, 1) = p1.y;
                sample(coded, 2) = static_cast<std::uint8_t>((p0.cb + p1.cb) / 2);
                sample(coded, 3) = static_cast<std::uint8_t>((p0.cr + p1.cr) / 2);
                set_tag(coded, p0.tag);
                break;
            }
            // The upper Y goes to slot 0 and the lower to slot 1, which stays 0 until the second
            // line comes.
            case kVerticalPairs:
            {
                const InputPixel p = read(s);
                std::uint8_t* coded = pixel(s);
                if (!secondLine)
                {
                    // Cleared only on the first line; clearing again on the second would lose the
                    // upper Y and the first half of the chroma.
                    std::memset(coded, 0, ps);
                    sample(coded, 0) = p.y;
                    sample(coded, 2) = static_cast<std::uint8_t>(p.cb / 2);
                    sample(coded, 3) = static_cast<std::uint8_t>(p.cr / 2);
                    set_tag(coded, p.tag);
                }
                else
                {
                    sample(coded, 1) = p.y;
                    add_chroma(sample(coded, 2), p.cb / 2);
                    add_chroma(sample(coded, 3), p.cr / 2);
                }
                break;
            }
            // Slots 0 and 1 take the upper pair of Y, 2 and 3 the lower pair, and 4 and 5 the
            // chroma of the four pixels. The tag comes from the upper left pixel.
            case kBothPairs:
            {
                const InputPixel p0 = read(2 * s);
                const InputPixel p1 = read(2 * s + 1);
                std::uint8_t* coded = pixel(s);
                const int ySlot = secondLine ? 2 : 0;
                if (!secondLine)
                {
                    std::memset(coded, 0, ps);
                    set_tag(coded, p0.tag);
                }
                sample(coded, ySlot) = p0.y;
                sample(coded, ySlot + 1) = p1.y;
                if (!secondLine)
                {
                    sample(coded, 4) = static_cast<std::uint8_t>((p0.cb + p1.cb) / 4);
                    sample(coded, 5) = static_cast<std::uint8_t>((p0.cr + p1.cr) / 4);
                }
                else
                {
                    add_chroma(sample(coded, 4), (p0.cb + p1.cb) / 4);
                    add_chroma(sample(coded, 5), (p0.cr + p1.cr) / 4);
                }
                break;
            }
            // The pair becomes two coded pixels, Y with Cb and then Y with Cr, and both keep their
            // own tag.
            case kHorizontalSplit:
            {
                const InputPixel p0 = read(2 * s);
                const InputPixel p1 = read(2 * s + 1);
                std::uint8_t* first = pixel(2 * s);
                std::uint8_t* second = pixel(2 * s + 1);
                std::memset(first, 0, ps);
                std::memset(second, 0, ps);
                sample(first, 0) = p0.y;
                sample(first, 1) = static_cast<std::uint8_t>((p0.cb + p1.cb) / 2);
                sample(second, 0) = p1.y;
                sample(second, 1) = static_cast<std::uint8_t>((p0.cr + p1.cr) / 2);
                set_tag(first, p0.tag);
                set_tag(second, p1.tag);
                break;
            }
            // The upper pixel's Y goes with Cb and the lower pixel's Y with Cr. The first line
            // already puts its half of Cr into the second coded pixel, whose Y and tag follow with
            // the second line.
            case kVerticalSplit:
            {
                const InputPixel p = read(s);
                std::uint8_t* first = pixel(2 * s);
                std::uint8_t* second = pixel(2 * s + 1);
                if (!secondLine)
                {
                    std::memset(first, 0, ps);
                    std::memset(second, 0, ps);
                    sample(first, 0) = p.y;
                    sample(first, 1) = static_cast<std::uint8_t>(p.cb / 2);
                    sample(second, 1) = static_cast<std::uint8_t>(p.cr / 2);
                    set_tag(first, p.tag);
                }
                else
                {
                    sample(second, 0) = p.y;
                    add_chroma(sample(first, 1), p.cb / 2);
                    add_chroma(sample(second, 1), p.cr / 2);
                    set_tag(second, p.tag);
                }
                break;
            }
            // The first coded pixel holds the upper two Y and Cb, the second the lower two Y and
            // Cr. Both take the tag of the left pixel in their own line.
            case kBothSplit:
            {
                const InputPixel p0 = read(2 * s);
                const InputPixel p1 = read(2 * s + 1);
                std::uint8_t* first = pixel(2 * s);
                std::uint8_t* second = pixel(2 * s + 1);
                if (!secondLine)
                {
                    std::memset(first, 0, ps);
                    std::memset(second, 0, ps);
                    sample(first, 0) = p0.y;
                    sample(first, 1) = p1.y;
                    sample(first, 2) = static_cast<std::uint8_t>((p0.cb + p1.cb) / 4);
                    sample(second, 2) = static_cast<std::uint8_t>((p0.cr + p1.cr) / 4);
                    set_tag(first, p0.tag);
                }
                else
                {
                    sample(second, 0) = p0.y;
                    sample(second, 1) = p1.y;
                    add_chroma(sample(first, 2), (p0.cb + p1.cb) / 4);
                    add_chroma(sample(second, 2), (p0.cr + p1.cr) / 4);
                    set_tag(second, p0.tag);
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace alla

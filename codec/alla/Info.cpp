/*
 * Fills in, completes and checks the parameter record that the buffers are built from. After
 * clear(), the setters store values mostly unchecked, with 0 standing for "not set" in many
 * fields. normalize_alla_info() then replaces such zeros by defaults, derives the component count
 * and the line and buffer sizes, and checks the header, coding and sub-sampling parameters in that
 * order, returning 0 or the first error. Errors also go to the error record if one is attached.
 */
#include "alla/Info.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "alla/Markers.h"

namespace alla
{
namespace
{

// This and the next constant must match those of the same name in ImageBuffer.cpp, or the margin
// sizes in the record would not describe the buffer that is allocated.
constexpr std::uint32_t kLeftMarginPixels = 32;
constexpr std::uint32_t kMarginPixels = 35;  // 32 before a line, 3 after it
constexpr std::uint32_t kCodeChunkBytes = 1024;
constexpr std::uint32_t kMaxExtraValue = 195;
constexpr std::uint32_t kMaxTagMode = 3;
constexpr std::uint32_t kFillOtherThanBilevelAndByte = 0xFF;
constexpr std::uint32_t kV1FifthReferenceBilevel = 5;
constexpr std::uint32_t kV1FifthReferenceByte = 8;
constexpr std::uint32_t kV1FifthReferenceProfiles4To6 = 2;
constexpr std::uint32_t kBytePixelBits = 8;

constexpr std::int32_t kErrorBadDiffer = 110;
constexpr std::int32_t kErrorBadIhdr = 111;
constexpr std::int32_t kErrorBadAprm = 112;
constexpr std::int32_t kErrorBadBprm = 113;
constexpr std::int32_t kErrorImageBitNotStated = 114;

// A size too large for 32 bits becomes the largest value instead of wrapping round to a small one
// that looks valid.
std::uint32_t saturate(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

bool is_valid_image_bit(std::uint32_t bits)
{
    switch (bits)
    {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

bool is_reference(std::int32_t code)
{
    // The codes form two ranges and one single value, so this test depends on the numeric order of
    // the constants.
    return (code >= kReferenceLeft && code <= kReferenceFarthestLeft) ||
           (code >= kReferenceAboveLeft && code <= kReferenceAboveRight2) || code == kReferenceRuc;
}

bool is_difference_mode(std::uint32_t mode)
{
    return mode >= kDifferenceSubtract && mode <= kDifferenceNone;
}

bool is_one_or_two(std::uint32_t value)
{
    return value == 1 || value == 2;
}

}  // namespace

// The zeros matter to normalize_alla_info(): a pixel size of 0 makes it derive the components, and
// zero tables and modes take their defaults. The error record is detached too, so it has to be
// attached again afterwards.
void Info::clear()
{
    callback_in = nullptr;
    callback_out = nullptr;
    std::fill(std::begin(in_user), std::end(in_user), nullptr);
    std::fill(std::begin(out_user), std::end(out_user), nullptr);
    components = 0;
    pixel_size = 0;
    samples_per_line = 0;
    bytes_per_line = 0;
    order_symbols = 0;
    run_symbols = 0;
    error_symbols = 0;
    marker_symbols = 0;
    tag_symbols = 0;
    left_margin_bytes = 0;
    margin_bytes = 0;
    input_pixel_bytes = 0;
    input_line_bytes = 0;
    code_chunk_bytes = 0;
    separate_streams = 0;
    ihdr = Ihdr{};
    aprm = Aprm{};
    bprm = Bprm{};
    allocator = nullptr;
    error_record = nullptr;
}

void Info::set_callbacks(InputCallback in, void* const inUser[kComponentCount], OutputCallback out,
                         void* const outUser[kComponentCount])
{
    callback_in = in;
    callback_out = out;
    for (int component = 0; component < kComponentCount; ++component)
    {
        // The pointers are copied one by one, so the caller's array need not outlive the call. A
        // null array gives null user values.
        in_user[component] = inUser != nullptr ? inUser[component] : nullptr;
        out_user[component] = outUser != nullptr ? outUser[component] : nullptr;
    }
}

void Info::set_callbacks_shared(InputCallback in, void* inUser, OutputCallback out, void* outUser)
{
    callback_in = in;
    callback_out = out;
    std::fill(std::begin(in_user), std::end(in_user), inUser);
    std::fill(std::begin(out_user), std::end(out_user), outUser);
}

void Info::set_image(std::uint32_t width, std::uint32_t height, std::uint32_t imageBit)
{
    ihdr.width = width;
    ihdr.height = height;
    ihdr.image_bit = imageBit;
}

void Info::set_tag(std::uint32_t tagMode, std::uint32_t tagPosition)
{
    ihdr.tag_mode = tagMode;
    ihdr.tag_position = tagPosition;
}

void Info::set_tables(std::uint32_t runTable, std::uint32_t errorTable, std::uint32_t markerTable)
{
    aprm.run_table = runTable;
    aprm.error_table = errorTable;
    aprm.marker_table = markerTable;
    // A run limit that was set before is kept; only an unset one takes the limit of table 2.
    if (runTable == 2 && aprm.max_run == 0)
    {
        set_max_run(kRunLimitTable2);
    }
}

// Once kReferenceNone appears, the rest of the list becomes kReferenceNone too: A, none, B is
// stored as A, none, none. The list therefore has no gaps, and a reader may stop at the first end
// mark.
void Info::set_references(const std::int32_t codes[kReferenceCount])
{
    bool ended = false;
    for (int index = 0; index < kReferenceCount; ++index)
    {
        ended = ended || codes[index] == kReferenceNone;
        aprm.references[index] = ended ? kReferenceNone : codes[index];
    }
}

// Call this after the references are set, since the index is checked against them. A refused index
// is still stored. The check is stricter than the one in normalize_alla_info(), which also accepts
// the index just past a shorter list.
void Info::set_differ(std::uint32_t index)
{
    aprm.differ = index;
    // The range test comes first, so that an index past the list is never used to read it.
    if (index >= static_cast<std::uint32_t>(kReferenceCount) || aprm.references[index] == kReferenceNone)
    {
        record_error(kErrorBadDiffer);
    }
}

void Info::set_fill(std::uint8_t byte)
{
    aprm.sample_fill = byte;
    aprm.tag_fill = byte;
}

void Info::set_fill_bytes(std::uint8_t sampleFill, std::uint8_t tagFill)
{
    aprm.sample_fill = sampleFill;
    aprm.tag_fill = tagFill;
}

void Info::set_difference_modes(std::uint32_t sampleMode, std::uint32_t tagMode)
{
    aprm.sample_difference_mode = sampleMode;
    aprm.tag_difference_mode = tagMode;
}

void Info::set_subsampling(std::uint32_t horizontal, std::uint32_t vertical)
{
    bprm.horizontal_subsampling = horizontal;
    bprm.vertical_unit = vertical;
}

void Info::enable_marker(std::int32_t marker)
{
    // Marker 1 has a code in both marker tables; the others only in table 6.
    if (marker >= kMarkerRawLine && marker <= kMarkerEndOfBand)
    {
        enable_markers();
    }
}

void Info::set_v1_default()
{
    // The defaults depend on the bits per pixel, so set_image() has to come first. Otherwise
    // nothing but the error is recorded.
    if (ihdr.image_bit == 0)
    {
        record_error(kErrorImageBitNotStated);
        return;
    }
    aprm.marker_table = 5;
    // Only the sample fill changes here; the tag fill keeps its value.
    if (ihdr.image_bit != 1 && ihdr.image_bit != kBytePixelBits)
    {
        aprm.sample_fill = kFillOtherThanBilevelAndByte;
    }
}

void Info::set_v1_default_ex(bool flag)
{
    set_v1_default();
    // The flag counts only for 1-bit images; 8-bit images get their last reference regardless. If
    // the image bits are still 0, neither branch applies.
    if (ihdr.image_bit == 1 && flag)
    {
        aprm.references[kReferenceCount - 1] = kV1FifthReferenceBilevel;
    }
    else if (ihdr.image_bit == kBytePixelBits)
    {
        aprm.references[kReferenceCount - 1] = kV1FifthReferenceByte;
    }
}

// The code argument is used by profiles 0 and 1 only. Profiles without a case of their own get
// just the common defaults.
void Info::set_v1_preset(std::int32_t profile, std::int32_t code)
{
    set_v1_default();
    switch (profile)
    {
        case 0:
        case 1:
            aprm.sample_difference_mode = kDifferenceXor;
            // Stored without the check of set_differ(); normalize_alla_info() tests the index
            // against the final reference list.
            aprm.differ = 3;
            aprm.error_table = 3;
            aprm.references[kReferenceCount - 1] = code;
            if (profile == 1)
            {
                // Unlike set_tables(), this leaves the run limit alone; an unset one is filled in
                // by normalize_alla_info().
                aprm.run_table = 2;
            }
            break;
        case 3:
            aprm.run_table = 2;
            aprm.error_table = 2;
            break;
        case 4:
        case 5:
        case 6:
            aprm.references[kReferenceCount - 1] = kV1FifthReferenceProfiles4To6;
            break;
        default:
            break;
    }
}

std::uint32_t Info::derive_components() const
{
    std::uint32_t count = 0;
    if (bprm.colour_conversion != 0)
    {
        const bool pairsOfChroma = bprm.chroma_arrangement == 1;
        // The factors have not been checked yet at this point, so the product is taken in 64 bits,
        // where it cannot wrap round to 4.
        const std::uint64_t product = std::uint64_t{bprm.horizontal_subsampling} * bprm.vertical_unit;
        if (product == 4)
        {
            // Four Y and two chroma samples make 6 in one coded pixel. In the split arrangement
            // two coded pixels share them, 3 in each.
            count = pairsOfChroma ? 6 : 3;
        }
        else if (bprm.horizontal_subsampling == 2 || bprm.vertical_unit == 2)
        {
            count = pairsOfChroma ? 4 : 2;
        }
        else
        {
            count = 3;
        }
    }
    else
    {
        // Rounds up to whole bytes: 24 bits give 3 components, and 1, 2 or 4 bits give 1.
        count = saturate((std::uint64_t{ihdr.image_bit} + 7) / 8);
    }
    return ihdr.tag_mode != 0 ? count + 1 : count;
}

// Needs the final pixel size, because the bytes per line are a multiple of it.
void Info::derive_line_sizes()
{
    std::uint64_t samples = ihdr.width;
    if (bprm.horizontal_subsampling == 2 || bprm.vertical_unit == 2)
    {
        // Width 5 halves to 3 samples, and arrangement 2 doubles that to 6, the number of coded
        // pixels InImageBuffer::subsample() writes.
        samples = bprm.horizontal_subsampling == 2 ? (samples + 1) / 2 : samples;
        samples = bprm.chroma_arrangement == 2 ? samples * 2 : samples;
    }
    switch (ihdr.image_bit)
    {
        case 1:
            // For packed pixels a sample is a whole byte: 10 pixels of 1 bit take 2 samples.
            samples = (samples + 7) / 8;
            break;
        case 2:
            samples = (samples + 3) / 4;
            break;
        case 4:
            samples = (samples + 1) / 2;
            break;
        default:
            break;
    }
    samples_per_line = saturate(samples);
    bytes_per_line = saturate(samples * pixel_size);
}

void Info::derive_buffer_sizes()
{
    const std::uint64_t tagBytes = ihdr.tag_mode != 0 ? 1 : 0;
    left_margin_bytes = saturate(std::uint64_t{kLeftMarginPixels} * pixel_size);
    margin_bytes = saturate(std::uint64_t{kMarginPixels} * pixel_size);
    // Input sizes follow the image as the callback delivers it, before widening or sub-sampling.
    // Five 24-bit pixels with a tag have 4 bytes each and a line of 15 + 5 = 20 bytes.
    input_pixel_bytes = saturate((std::uint64_t{ihdr.image_bit} + 7) / 8 + tagBytes);
    input_line_bytes =
        saturate((std::uint64_t{ihdr.width} * ihdr.image_bit + 7) / 8 + tagBytes * std::uint64_t{ihdr.width});
    code_chunk_bytes = kCodeChunkBytes;
}

// The defaults must be in place before the sizes are derived. The checks come last, so after an
// error the record already holds derived sizes, and only a return value of 0 means that they may
// be used.
std::int32_t Info::normalize_alla_info()
{
    // The limit follows the run table as given, before an unset run table takes its default.
    const std::uint32_t runLimit = aprm.run_table == 1 ? kRunLimitTable1 : kRunLimitTable2;
    // A limit that is too high is lowered without an error.
    if (aprm.max_run == 0 || aprm.max_run > runLimit)
    {
        aprm.max_run = runLimit;
    }
    auto defaultIfZero = [](std::uint32_t& field, std::uint32_t value)
    {
        if (field == 0)
        {
            field = value;
        }
    };
    defaultIfZero(aprm.sample_difference_mode, kDifferenceSubtract);
    defaultIfZero(aprm.tag_difference_mode, kDifferenceXor);
    defaultIfZero(aprm.run_table, 1);
    defaultIfZero(aprm.error_table, 1);
    defaultIfZero(aprm.marker_table, 6);
    defaultIfZero(bprm.horizontal_subsampling, 1);
    defaultIfZero(bprm.vertical_unit, 1);

    // A pixel size that is already set stays, and so does the component count with it, so a pixel
    // wider than its components survives another call.
    if (pixel_size == 0)
    {
        components = derive_components();
        pixel_size = components;
    }
    derive_line_sizes();
    derive_buffer_sizes();

    // A tag byte beside packed pixels would make an input line longer than the coded line that holds it.
    const bool tagBesidePackedPixels = ihdr.tag_mode != 0 && ihdr.image_bit < kBytePixelBits;
    // For 16 pixels of 1 bit with a tag, the input line would take 2 + 16 = 18 bytes, but the
    // coded line only 2 samples of 2 bytes.
    if (!is_valid_image_bit(ihdr.image_bit) || ihdr.tag_mode > kMaxTagMode || ihdr.tag_position > 1 ||
        ihdr.extra > kMaxExtraValue || tagBesidePackedPixels)
    {
        return record_error(kErrorBadIhdr);
    }

    std::uint32_t referenceCount = 0;
    for (const std::int32_t code : aprm.references)
    {
        if (code == kReferenceNone)
        {
            break;
        }
        // Code 241 names no pixel that both coders could agree on, so it is refused like an unknown code.
        if (!is_reference(code))
        {
            return record_error(kErrorBadAprm);
        }
        ++referenceCount;
    }
    // The differ may name the end of a shorter list (it then takes the left pixel), but never a place past the
    // five references.
    const bool differInList =
        aprm.differ <= referenceCount && aprm.differ < static_cast<std::uint32_t>(kReferenceCount);
    // With three references the differ may be 0 to 3, with five only 0 to 4.
    if (aprm.max_run < 1 || aprm.max_run > runLimit || !differInList ||
        !is_difference_mode(aprm.sample_difference_mode) || !is_difference_mode(aprm.tag_difference_mode) ||
        !is_one_or_two(aprm.run_table) || aprm.error_table < 1 || aprm.error_table > 4 ||
        (aprm.marker_table != 5 && aprm.marker_table != 6))
    {
        return record_error(kErrorBadAprm);
    }

    const bool subsampled = bprm.horizontal_subsampling == 2 || bprm.vertical_unit == 2;
    const bool conversionAgrees = (bprm.chroma_arrangement == 0) == (bprm.colour_conversion == 0);
    // Arrangement and conversion must be both zero or both set. Sub-sampling averages whole bytes,
    // so it cannot take packed pixels, and the conversion needs three one-byte samples. What
    // passes leaves 3 arrangements x 2 x 2 = 12 patterns, the ones InImageBuffer::read_line()
    // handles.
    if (!is_one_or_two(bprm.horizontal_subsampling) || !is_one_or_two(bprm.vertical_unit) ||
        bprm.chroma_arrangement > 2 || bprm.colour_conversion > 2 || !conversionAgrees ||
        (subsampled && ihdr.image_bit < kBytePixelBits) || (bprm.colour_conversion != 0 && ihdr.image_bit != 24))
    {
        return record_error(kErrorBadBprm);
    }
    return 0;
}

// Hands the code back so that a failed check can record and return it in one statement. With no
// error record attached, the return value is the only sign of the error.
std::int32_t Info::record_error(std::int32_t code) const
{
    if (error_record != nullptr)
    {
        error_record->set(error_message(code), code);
    }
    return code;
}

}  // namespace alla

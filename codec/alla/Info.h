#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Callbacks.h"
#include "alla/ErrorRecord.h"

namespace alla
{

// Reference codes of the APRM group. 1 to 32 are the pixel that many places to the left on the same line.
inline constexpr std::int32_t kReferenceLeft = 1;
inline constexpr std::int32_t kReferenceFarthestLeft = 32;
inline constexpr std::int32_t kReferenceAboveLeft = 128;
inline constexpr std::int32_t kReferenceAbove = 129;
inline constexpr std::int32_t kReferenceAboveRight = 130;
inline constexpr std::int32_t kReferenceAboveRight2 = 131;
inline constexpr std::int32_t kReferenceRuc = 240;  // the colour of the last two literals that differs from the left
inline constexpr std::int32_t kReferenceUndefined = 241;  // has no defined pixel; refused by normalize_alla_info
inline constexpr std::int32_t kReferenceNone = 255;       // ends the list
inline constexpr int kReferenceCount = 5;

// Longest run that one code can carry, by run table.
inline constexpr std::uint32_t kRunLimitTable1 = 17057;
inline constexpr std::uint32_t kRunLimitTable2 = 1040;

// Difference modes of literal bytes.
inline constexpr std::uint32_t kDifferenceSubtract = 1;  // current minus reference, modulo 256
inline constexpr std::uint32_t kDifferenceXor = 2;
inline constexpr std::uint32_t kDifferenceNone = 3;  // the byte itself

// The parameter record from which both coders are set up. The parameters do not travel in the code streams:
// encoder and decoder must be given the same record. The caller fills it with the setters; a coder keeps its own
// copy, fills in defaults, checks the three groups and derives the sizes it works with (normalize_alla_info).
struct Info
{
    // Image geometry and tag byte.
    struct Ihdr
    {
        std::uint32_t width = 0;         // pixels per input line
        std::uint32_t height = 0;        // lines of the image
        std::uint32_t image_bit = 0;     // bits per input pixel: 1, 2, 4, 8, 16, 24 or 32
        std::uint32_t tag_mode = 0;      // 0: no tag byte; 1 to 3: the low tag-mode bits of a tag byte are coded
        std::uint32_t tag_position = 0;  // 0: the tag byte is the last byte of a pixel; 1: the first
        std::uint32_t extra = 0;         // 0 to 195; checked, not otherwise used
    };
    // Prediction and coding.
    struct Aprm
    {
        std::uint32_t max_run = 0;  // longest run one code carries; 0 = the run table's limit
        std::int32_t references[kReferenceCount] = {kReferenceLeft, kReferenceAbove, kReferenceAboveLeft,
                                                    kReferenceAboveRight, kReferenceAboveRight2};
        std::uint32_t differ = 0;  // index of the reference against which literals are differenced
        std::uint32_t sample_difference_mode = kDifferenceSubtract;
        std::uint32_t tag_difference_mode = kDifferenceXor;
        std::uint32_t run_table = 1;     // 1 or 2
        std::uint32_t error_table = 1;   // 1 to 4
        std::uint32_t marker_table = 6;  // 5 or 6
        std::uint8_t tag_fill = 0;
        std::uint8_t sample_fill = 0;
    };
    // Sub-sampling and colour conversion.
    struct Bprm
    {
        std::uint32_t horizontal_subsampling = 1;  // 1 or 2
        std::uint32_t vertical_unit = 1;           // 1 or 2: lines coded together
        std::uint32_t chroma_arrangement = 0;      // 0, 1 or 2
        std::uint32_t colour_conversion = 0;       // 0 none, 1 RGB input, 2 BGR input, to YCbCr
    };

    InputCallback callback_in = nullptr;
    void* in_user[kComponentCount] = {};
    OutputCallback callback_out = nullptr;
    void* out_user[kComponentCount] = {};

    // Derived by the coders in their own copies.
    std::uint32_t components = 0;  // sample bytes of one pixel, tag byte included
    std::uint32_t pixel_size = 0;  // bytes in which the coder holds a pixel
    std::uint32_t samples_per_line = 0;
    std::uint32_t bytes_per_line = 0;
    std::uint32_t order_symbols = 0;
    std::uint32_t run_symbols = 0;
    std::uint32_t error_symbols = 0;
    std::uint32_t marker_symbols = 0;
    std::uint32_t tag_symbols = 0;
    std::uint32_t left_margin_bytes = 0;  // 32 pixels before a line
    std::uint32_t margin_bytes = 0;       // 32 pixels before a line and 3 after it
    std::uint32_t input_pixel_bytes = 0;
    std::uint32_t input_line_bytes = 0;
    std::uint32_t code_chunk_bytes = 0;  // bytes handed to the output callback at a time

    std::uint8_t separate_streams = 0;  // 1: each component writes its own code stream; 0: all go to component 0
    Ihdr ihdr;
    Aprm aprm;
    Bprm bprm;
    const AllocatorRecord* allocator = nullptr;
    ErrorRecord* error_record = nullptr;

    Info() { clear(); }

    // Every caller field back to its default.
    void clear();

    void set_callbacks(InputCallback in, void* const inUser[kComponentCount], OutputCallback out,
                       void* const outUser[kComponentCount]);
    void set_callbacks_shared(InputCallback in, void* inUser, OutputCallback out, void* outUser);
    void set_separate_streams() { separate_streams = 1; }
    void set_allocator(const AllocatorRecord* record) { allocator = record; }
    void set_error_record(ErrorRecord* record) { error_record = record; }
    void set_image(std::uint32_t width, std::uint32_t height, std::uint32_t imageBit);
    void set_tag(std::uint32_t tagMode, std::uint32_t tagPosition);
    void set_ihdr_extra(std::uint32_t value) { ihdr.extra = value; }
    // With run table 2 and no max run yet, the max run becomes that table's limit.
    void set_tables(std::uint32_t runTable, std::uint32_t errorTable, std::uint32_t markerTable);
    void set_max_run(std::uint32_t length) { aprm.max_run = length; }
    // Copies the codes up to the first kReferenceNone; the rest become kReferenceNone.
    void set_references(const std::int32_t codes[kReferenceCount]);
    // Records error 110 when the reference at that index is kReferenceNone; the index stays set.
    void set_differ(std::uint32_t index);
    void set_fill(std::uint8_t byte);
    void set_fill_bytes(std::uint8_t sampleFill, std::uint8_t tagFill);
    void set_difference_modes(std::uint32_t sampleMode, std::uint32_t tagMode);
    void set_subsampling(std::uint32_t horizontal, std::uint32_t vertical);
    void set_chroma_arrangement(std::uint32_t value) { bprm.chroma_arrangement = value; }
    void set_colour_conversion(std::uint32_t value) { bprm.colour_conversion = value; }
    void set_aprm(const Aprm& block) { aprm = block; }
    void set_bprm(const Bprm& block) { bprm = block; }
    // Markers other than 1 need marker table 6; other values have no effect.
    void enable_marker(std::int32_t marker);
    void enable_markers() { aprm.marker_table = 6; }

    // The codec's version-1 presets. set_v1_default needs image_bit (error 114 otherwise).
    void set_v1_default();
    void set_v1_default_ex(bool flag);
    void set_v1_preset(std::int32_t profile, std::int32_t code);

    // The component count that the parameters give (before any widening of the pixel).
    std::uint32_t derive_components() const;
    // Fills defaults, derives the line sizes and checks IHDR, APRM and BPRM. Returns 0, or the error code it
    // recorded (111, 112 or 113).
    std::int32_t normalize_alla_info();
    // Derives samples per line and bytes per line from the current pixel size.
    void derive_line_sizes();
    // Derives the margins, input sizes and code chunk size from the current pixel size.
    void derive_buffer_sizes();

    // Records an error in the error record, when there is one. Returns the code.
    std::int32_t record_error(std::int32_t code) const;
};

}  // namespace alla

#pragma once

// The operations through which the re-coder reaches a line codec. The re-coder holds a copy of one table per
// context and calls nothing of the codec directly, so that another codec, or a stand-in for tests, can serve.
// Handles are opaque to the re-coder; each back end gives them its own type.

#include <cstdint>

#include "jako/Jako.h"
#include "jako/JakoAllocator.h"

namespace jako
{

struct JakoBackEnd
{
    // --- encoders: one image (band) at a time, one line at a time

    // Null on failure. fifthReference 0 codes with four references.
    void* (*create_encoder)(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                            std::int32_t fifthReference, std::int32_t unused1, std::int32_t unused2,
                            JakoAllocateFunction allocate, void* allocateUser, JakoReleaseFunction release,
                            void* releaseUser) = nullptr;
    std::int32_t (*destroy_encoder)(void* encoder) = nullptr;  // accepts null
    std::int32_t (*prepare_encoder)(void* encoder) = nullptr;  // optional
    // Starts an image of `lines` lines whose stream k goes to write with users[k]. 0 or -1.
    std::int32_t (*start_encoder)(void* encoder, JakoWriteCallback write, void* const users[kJakoStreams],
                                  std::int32_t lines, void* unused) = nullptr;
    // 0 or -2.
    std::int32_t (*encode_line)(void* encoder, const std::uint8_t* line, const std::uint8_t* previous) = nullptr;
    std::int32_t (*encode_first_line)(void* encoder, const std::uint8_t* line) = nullptr;
    // Ends the image. 0 or -2.
    std::int32_t (*end_encoder)(void* encoder) = nullptr;
    // Bytes written to one stream, and to all, since the image started. In single-stream mode the re-coder
    // answers the per-stream question itself and this slot stays null.
    std::uint32_t (*encoder_stream_bytes)(void* encoder, std::int32_t stream) = nullptr;
    std::uint32_t (*encoder_bytes)(void* encoder) = nullptr;

    // --- the decoder: band after band

    void* (*create_decoder)(std::int32_t unused, JakoAllocateFunction allocate, void* allocateUser,
                            JakoReleaseFunction release, void* releaseUser) = nullptr;
    std::int32_t (*destroy_decoder)(void* decoder) = nullptr;  // accepts null
    std::int32_t (*check_decoder)(void* decoder) = nullptr;    // optional
    // Begins the next band, reading stream k with read and users[k]. 0 or -1.
    std::int32_t (*begin_band)(void* decoder, JakoReadCallback read, void* const users[kJakoStreams]) = nullptr;
    // Decodes the next line into `line` (width x bytes per pixel bytes). 0 or -3.
    std::int32_t (*decode_line)(void* decoder, std::uint8_t* line, const std::uint8_t* previous) = nullptr;
    std::int32_t (*decode_first_line)(void* decoder, std::uint8_t* line) = nullptr;
    // Reads the end of the band. 0 or -2.
    std::int32_t (*end_band)(void* decoder) = nullptr;
    // Lines of the band that begin_band began.
    std::int32_t (*band_lines)(void* decoder) = nullptr;
    // Input bytes consumed in this band, in all and per stream; and per stream the bytes read ahead and not used.
    // In single-stream mode the re-coder answers the per-stream questions itself: decoder_stream_bytes stays null,
    // and the read-ahead of stream 0 is that of all streams together.
    std::uint32_t (*decoder_bytes)(void* decoder) = nullptr;
    std::uint32_t (*decoder_stream_bytes)(void* decoder, std::int32_t stream) = nullptr;
    std::uint32_t (*decoder_stream_readahead)(void* decoder, std::int32_t stream) = nullptr;

    // --- the decoder's geometry: the image, and how many of its lines one band takes

    // Also makes the whole height remain.
    void (*set_decoder_geometry)(void* decoder, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t bitsPerPixel) = nullptr;
    void (*set_decoder_band_lines)(void* decoder, std::uint32_t lines) = nullptr;
    void (*extend_decoder_lines)(void* decoder) = nullptr;

    // --- memory estimates, in bytes, for one coder of a line of this width
    std::uint64_t (*encoder_memory)(std::uint32_t width, std::uint32_t bitsPerPixel) = nullptr;
    std::uint64_t (*decoder_memory)(std::uint32_t width, std::uint32_t bitsPerPixel) = nullptr;
};

// The line codec's table for a mode (1 or 2); null for any other mode.
const JakoBackEnd* AllaBackEnd(std::int32_t mode);

// Jako_construct_with_allocator over another back end. The table is copied.
JakoContext* Jako_construct_with_back_end(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                                          std::uint32_t actualSize, std::int32_t mode, const JakoBackEnd& backEnd,
                                          JakoAllocateFunction allocate, void* allocateUser,
                                          JakoReleaseFunction release, void* releaseUser);

}  // namespace jako

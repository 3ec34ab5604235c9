/*
 * Lets tests run the codec entirely in memory. Encoding and Decoding each put their own callbacks
 * into a copy of the caller's Info and build a coder from it: encoded bytes are collected in one
 * vector per component stream, read back from there, and the decoded lines end up in a LineSink.
 * The user pointers handed to the codec are addresses of members, so neither object may be moved
 * after construction.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "alla/CoreDec.h"
#include "alla/CoreEnc.h"
#include "alla/Info.h"

namespace alla::testing
{

using Bytes = std::vector<std::uint8_t>;
using Streams = std::array<Bytes, kComponentCount>;

// An image as the codec takes it in: height lines of lineBytes packed bytes.
struct Image
{
    std::uint32_t lineBytes = 0;
    std::uint32_t height = 0;
    Bytes bytes;

    const std::uint8_t* line(std::uint32_t y) const { return bytes.data() + std::size_t{y} * lineBytes; }
};

// The first argument of byteAt is a byte position within the line, not a pixel: with four bytes
// per pixel, pixel 2 covers positions 8 to 11.
inline Image make_image(std::uint32_t lineBytes, std::uint32_t height,
                        const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& byteAt)
{
    Image image{lineBytes, height, Bytes(std::size_t{lineBytes} * height)};
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t i = 0; i < lineBytes; ++i)
        {
            image.bytes[std::size_t{y} * lineBytes + i] = byteAt(i, y);
        }
    }
    return image;
}

// Input of the encoder: the line the test points it at.
inline std::int32_t copy_line(std::uint8_t* destination, std::int32_t count, void* user)
{
    // user is the address of a pointer, not of the data. It is read anew on each call, so changing
    // Encoding's m_line is enough to feed the next line. The line must hold at least count bytes.
    std::memcpy(destination, *static_cast<const std::uint8_t**>(user), static_cast<std::size_t>(count));
    return count;
}

inline std::int32_t append_bytes(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto* bytes = static_cast<Bytes*>(user);
    // A count of zero or less adds nothing but is still returned as it came.
    if (count > 0)
    {
        bytes->insert(bytes->end(), source, source + count);
    }
    return count;
}

// Reads a stream from memory, at most chunkLimit bytes per call (so short deliveries are exercised too).
struct StreamReader
{
    const Bytes* bytes = nullptr;
    std::size_t position = 0;
    std::size_t chunkLimit = SIZE_MAX;
};

inline std::int32_t read_stream(std::uint8_t* destination, std::int32_t count, void* user)
{
    auto* reader = static_cast<StreamReader*>(user);
    const std::size_t left = reader->bytes->size() - reader->position;
    // Delivers the smallest of what is left, what is asked for and the chunk limit: with 10 bytes
    // left, a request for 8 and a limit of 3, the call returns 3 and the next one continues from
    // there. At the end of the stream it returns 0.
    const std::size_t n = std::min({left, static_cast<std::size_t>(count), reader->chunkLimit});
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0)
    {
        std::memcpy(destination, reader->bytes->data() + reader->position, n);
    }
    reader->position += n;
    return static_cast<std::int32_t>(n);
}

// Lines out of the decoder, appended.
struct LineSink
{
    Bytes bytes;
    std::uint32_t lines = 0;
};

inline std::int32_t take_line(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto* sink = static_cast<LineSink*>(user);
    sink->bytes.insert(sink->bytes.end(), source, source + count);
    ++sink->lines;
    return count;
}

// Encoder over an image; markerAt(y) gives the marker to code after line y (kNoMarker for none).
class Encoding
{
public:
    explicit Encoding(Info info)
    {
        // All inputs point at the same m_line, because the line arrives as packed pixels and not
        // as separate components.
        void* in[kComponentCount] = {&m_line, &m_line, &m_line, &m_line, &m_line};
        void* out[kComponentCount];
        for (int i = 0; i < kComponentCount; ++i)
        {
            out[i] = &m_streams[i];
        }
        info.set_callbacks(copy_line, in, append_bytes, out);
        m_encoder = std::make_unique<CoreEnc>(info);
    }

    CoreEnc& encoder() { return *m_encoder; }

    std::int32_t encode(const std::uint8_t* line, std::int32_t marker = kNoMarker, const std::uint8_t* data = nullptr)
    {
        // Has to be set before encode_line, which fetches its input through copy_line; the
        // caller's line must stay valid until the call returns.
        m_line = line;
        return m_encoder->encode_line(marker, data);
    }

    Streams& streams() { return m_streams; }

private:
    const std::uint8_t* m_line = nullptr;
    Streams m_streams;
    // Declared last so that it is destroyed first, while the line pointer and the streams its
    // callbacks use still exist.
    std::unique_ptr<CoreEnc> m_encoder;
};

inline Streams encode_image(const Info& info, const Image& image)
{
    Encoding encoding(info);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        encoding.encode(image.line(y));
    }
    // The end marker has to be written before the streams are taken, or the image would be
    // incomplete.
    encoding.encoder().terminate(kMarkerEndOfImage, false);
    // streams() returns a reference, so the result is copied out before the local Encoding goes
    // away.
    return encoding.streams();
}

// Decoder over streams in memory.
class Decoding
{
public:
    Decoding(Info info, Streams streams, std::size_t chunkLimit = SIZE_MAX) : m_streams(std::move(streams))
    {
        void* in[kComponentCount];
        for (int i = 0; i < kComponentCount; ++i)
        {
            // The readers point into m_streams, the object's own copy, so the caller's streams may
            // disappear after construction.
            m_readers[i] = StreamReader{&m_streams[i], 0, chunkLimit};
            in[i] = &m_readers[i];
        }
        // Only the first output has a sink, since whole packed lines are delivered there.
        // take_line dereferences its user pointer unchecked and must not be called for the others.
        void* out[kComponentCount] = {&m_sink, nullptr, nullptr, nullptr, nullptr};
        info.set_callbacks(read_stream, in, take_line, out);
        m_decoder = std::make_unique<CoreDec>(info);
    }

    CoreDec& decoder() { return *m_decoder; }
    LineSink& sink() { return m_sink; }

    // Decodes the lines and the end; false at the first failure.
    bool decode_all(std::uint32_t lines)
    {
        for (std::uint32_t y = 0; y < lines; ++y)
        {
            // Both the return value and the state are tested, so an error that was only recorded
            // also stops the loop. Lines decoded up to then stay in the sink.
            if (m_decoder->decode_line() < 0 || !m_decoder->ok())
            {
                return false;
            }
        }
        // The end of the image counts as part of success: all lines may decode and the result
        // still be false.
        return m_decoder->terminate() >= 0;
    }

private:
    Streams m_streams;
    std::array<StreamReader, kComponentCount> m_readers;
    LineSink m_sink;
    std::unique_ptr<CoreDec> m_decoder;
};

// The system's four-byte page parameters.
inline Info page_info(std::uint32_t width, std::uint32_t height, bool fourBytes)
{
    Info info;
    info.set_tables(1, 1, 5);
    info.set_separate_streams();
    info.set_ihdr_extra(195);
    info.set_tag(0, 0);
    info.set_image(width, height, fourBytes ? 32 : 8);
    // The fill byte follows the pixel type: 0xFF for four-byte pixels and 0x00 for one-byte ones,
    // the values the blank pages in the encoder tests are made of.
    info.set_fill(fourBytes ? 0xFF : 0x00);
    // The two lists differ only in the last entry, 131 against 8.
    const std::int32_t four[kReferenceCount] = {1, 129, 128, 130, 131};
    const std::int32_t one[kReferenceCount] = {1, 129, 128, 130, 8};
    info.set_references(fourBytes ? four : one);
    info.set_differ(0);
    return info;
}

}  // namespace alla::testing

/*
 * Makes PNG, TIFF and JPEG pictures in memory, with headers that may claim more pixels than the
 * data holds. Png and Tiff write their containers byte by byte and take the claimed size directly,
 * Png leaving the compression to zlib. Jpeg lets libjpeg encode a real picture, and WithJpegSize
 * then overwrites the size in such a result. Each function returns the whole file as a string and
 * keeps no state between calls.
 */
#include "TestPictures.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace testing_support
{
namespace
{

// Most significant byte first, as PNG stores its numbers: 400 is 0x190 and becomes 00 00 01 90.
void AppendBigEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        bytes += char(value >> shift & 0xFF);
    }
}

void AppendChunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the type and the data but
    // not the length.
    AppendBigEndian(png, std::uint32_t(data.size()));
    const std::string typed = type + data;
    png += typed;
    AppendBigEndian(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

}  // namespace

std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t rows)
{
    constexpr int kBitDepth = 8;
    constexpr int kTrueColour = 2;
    constexpr unsigned char kGrey = 0x80;
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // Colour type 2 is RGB without a palette. The three zeros are the compression method, the
    // filter method and no interlacing, which bring the header to its fixed 13 bytes.
    header += {char(kBitDepth), char(kTrueColour), 0, 0, 0};

    // Each row: filter type 0, then its pixels.
    std::vector<unsigned char> row(1 + std::size_t(width) * 3, kGrey);
    row[0] = 0;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string data;
    std::vector<unsigned char> out(1 << 16);
    // Runs deflate until it leaves room in the output buffer, which is the sign that it has taken
    // all the input, or with Z_FINISH that the stream is complete. Stopping at a full buffer would
    // lose what deflate still holds.
    const auto deflateRow = [&](int flush)
    {
        do
        {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            data.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    // Every row is the same buffer, so the input pointer is set back each time because deflate
    // moves it on. With `rows` below `height` the zlib stream still ends properly and merely holds
    // too few rows.
    for (std::uint32_t y = 0; y < std::min(rows, height); ++y)
    {
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        deflateRow(Z_NO_FLUSH);
    }
    stream.avail_in = 0;
    deflateRow(Z_FINISH);
    deflateEnd(&stream);

    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", "");
    return png;
}

std::string Tiff(std::uint32_t width, std::uint32_t height)
{
    constexpr std::uint16_t kShort = 3;
    constexpr std::uint16_t kLong = 4;
    constexpr std::uint32_t kPixelBytes = 16;
    // One directory with its entries in ascending order of tag, as TIFF requires, so a new entry
    // has to go in at its place.
    const struct
    {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;
    } kEntries[] = {
        {256, kLong, width},        // ImageWidth
        {257, kLong, height},       // ImageLength
        {258, kShort, 8},           // BitsPerSample
        {259, kShort, 1},           // Compression: none
        {262, kShort, 1},           // PhotometricInterpretation: black is zero
        {273, kLong, 0},            // StripOffsets, filled in below
        {277, kShort, 1},           // SamplesPerPixel
        {278, kLong, height},       // RowsPerStrip
        {279, kLong, kPixelBytes},  // StripByteCounts
    };
    constexpr std::uint32_t kHeaderBytes = 8;
    constexpr std::uint32_t kEntryBytes = 12;
    // The directory is a 2-byte count, 9 entries of 12 bytes and a 4-byte offset of the next one,
    // so the pixels start at 8 + 2 + 108 + 4 = 122.
    const std::uint32_t pixelsAt = kHeaderBytes + 2 + std::uint32_t(std::size(kEntries)) * kEntryBytes + 4;
    const auto little = [](std::string& bytes, std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            bytes += char(value >> (8 * i) & 0xFF);
        }
    };
    std::string tiff = "II*";
    // Completes the little-endian number 42 that begins with "*". It is added on its own because a
    // string literal would end at the zero.
    tiff += '\0';
    little(tiff, kHeaderBytes, 4);
    little(tiff, std::uint32_t(std::size(kEntries)), 2);
    for (const auto& entry : kEntries)
    {
        little(tiff, entry.tag, 2);
        little(tiff, entry.type, 2);
        little(tiff, 1, 4);
        little(tiff, entry.tag == 273 ? pixelsAt : entry.value, entry.type == kLong ? 4 : 2);
        // A short value fills only half of the 4-byte field, so two zeros keep each entry at 12
        // bytes.
        little(tiff, 0, entry.type == kLong ? 0 : 2);
    }
    little(tiff, 0, 4);  // no further directory
    tiff.append(kPixelBytes, '\0');
    return tiff;
}

std::string Jpeg(int width, int height)
{
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    // The standard handler exits the process on an error, so both sizes must be positive. It has
    // to be set before the encoder is created, which may already report one.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows its own, and leaves it to the caller to free.
    // The pointer and the size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&encoder, &memory, &size);
    encoder.image_width = JDIMENSION(width);
    encoder.image_height = JDIMENSION(height);
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    // Derives its settings from the input colour space, which must therefore be set first.
    jpeg_set_defaults(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<unsigned char> line(std::size_t(width) * 3);
    while (encoder.next_scanline < encoder.image_height)
    {
        for (int x = 0; x < width; ++x)
        {
            // Red grows from left to right and green from top to bottom: at width 100, column 50
            // gets 50 * 255 / 100 = 127.
            line[std::size_t(x) * 3] = static_cast<unsigned char>(x * 255 / width);
            line[std::size_t(x) * 3 + 1] =
                static_cast<unsigned char>(encoder.next_scanline * 255 / encoder.image_height);
            line[std::size_t(x) * 3 + 2] = static_cast<unsigned char>((x ^ encoder.next_scanline) & 0xFF);
        }
        JSAMPROW rows[] = {line.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::string jpeg(reinterpret_cast<const char*>(memory), size);
    std::free(memory);
    return jpeg;
}

// Changes four bytes of its own copy and leaves the compressed data alone, so the header and the
// data then disagree. The picture must have a baseline frame, as Jpeg makes it.
std::string WithJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height)
{
    // After the marker: length (2 bytes), precision (1), height (2), width (2).
    const std::size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos)
    {
        throw std::runtime_error("no baseline frame header");
    }
    // Height comes before width, each with its high byte first: a height of 60000 is 0xEA60 and is
    // stored as EA 60.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

}  // namespace testing_support

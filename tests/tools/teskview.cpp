// teskview: lists a printer stream (jobs, their PJL settings, every page) and, with -o PREFIX, writes each page as
// PREFIX-N.png so that a person can look at what the printer would print. The stream is read by the strict reader,
// so a malformed stream is refused with one line naming the fault. CMYK is shown as a simulated print (each
// channel is 255 minus its ink, with black taken off all three), K as grey, bi-level as black and white.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "JbigDecoder.h"
#include "PrinterStreamReader.h"
#include "alla/CoreDec.h"
#include "alla/ErrorRecord.h"
#include "alla/Info.h"

namespace
{

using teskrender::testing::PrinterJob;
using teskrender::testing::TeskPage;

// TESK page attributes the listing shows.
constexpr std::uint8_t kPageNumber = 0x99;
constexpr std::uint8_t kRasterSize = 0x9A;     // width in pixels, height in lines
constexpr std::uint8_t kCompression = 0x9C;    // 0 none, 1 line codec, 5 JBIG
constexpr std::uint8_t kImageFormat = 0x9D;    // 0x01 K, 0x09 line-coded K, 0x8B line-coded CMYK
constexpr std::uint8_t kComponentLine = 0xA2;  // bytes per line of one component, then lines

constexpr std::uint8_t kFormatK = 0x01;
constexpr std::uint8_t kFormatLineCodedK = 0x09;
constexpr std::uint8_t kFormatLineCodedCmyk = 0x8B;
constexpr std::uint8_t kCompressionNone = 0;
constexpr std::uint8_t kCompressionLineCodec = 1;
constexpr std::uint8_t kCompressionJbig = 5;

constexpr std::size_t kLineCodecHeaderBytes = 48;
// The largest page shown: a side of 2^24 pixels (the line codec's widest line) and 2^30 pixels in all, which is
// more than an A0 sheet at 600 dpi and keeps the picture within 3 GiB. A stream may claim any size; a page beyond
// these is refused before anything is allocated for it.
constexpr std::uint32_t kMaxPageSide = 1u << 24;
constexpr std::uint64_t kMaxPagePixels = std::uint64_t{1} << 30;
// Every line-coded page is split into this many planes. A K page fills planes 0 and 2 and leaves
// the others empty.
constexpr int kPlaneCount = 5;

// Rows are packed without padding, so pixel (x, y) starts at byte (y * width + x) * 3. Downscale
// and EncodePng index by this rule without checking the size of the pixel vector.
struct Rgb
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // height lines of width * 3 bytes
};

// Thrown for a page that was read from the stream but cannot be turned into a picture. It has no
// base class, so the handler for this type in main is what turns it into an error line and exit
// code 1.
struct ViewError
{
    std::string message;
};

// An unknown value gets a name instead of an error, so a page that PageImage would refuse can
// still be listed.
const char* FormatName(std::uint32_t format)
{
    switch (format)
    {
        case kFormatK:
            return "K";
        case kFormatLineCodedK:
            return "line-coded K";
        case kFormatLineCodedCmyk:
            return "line-coded CMYK";
        default:
            return "unknown";
    }
}

const char* CompressionName(std::uint32_t compression)
{
    switch (compression)
    {
        case kCompressionNone:
            return "none";
        case kCompressionLineCodec:
            return "line codec";
        case kCompressionJbig:
            return "JBIG";
        default:
            return "unknown";
    }
}

// Reads the 32-bit little-endian word at a word index, not a byte offset, starting from its
// highest byte: bytes 10 02 00 00 (hex) give 0x210, or 528. The cast to an unsigned byte matters
// where char is signed, since a byte of 0x80 or more would otherwise set all the higher bits. The
// caller must make sure that index * 4 + 4 bytes exist.
std::uint32_t Word(const std::string& bytes, std::size_t index)
{
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b)
    {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[index * 4 + static_cast<std::size_t>(b)]);
    }
    return value;
}

// A read cursor over one plane. It borrows the string, which must stay alive and in place while
// the decoder may still call ReadPlane.
struct PlaneReader
{
    const std::string* data = nullptr;
    std::size_t position = 0;
};

// Input callback of the decoder. It hands out at most what is left of the plane and returns that
// number, so an exhausted plane yields 0. The position never passes the end, which keeps the
// subtraction from wrapping.
std::int32_t ReadPlane(std::uint8_t* destination, std::int32_t count, void* user)
{
    auto& reader = *static_cast<PlaneReader*>(user);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), reader.data->size() - reader.position);
    std::copy_n(reader.data->data() + reader.position, n, destination);
    reader.position += n;
    return static_cast<std::int32_t>(n);
}

// Output callback of the decoder. It appends the bytes to one growing vector and reports all of
// them as taken. DecodeLineCodec compares the total with the page size afterwards.
std::int32_t TakeLine(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto& pixels = *static_cast<std::vector<std::uint8_t>*>(user);
    pixels.insert(pixels.end(), source, source + count);
    return count;
}

// The page's planes after its 48-byte header. The header names four lengths: planes 0 to 3 of a CMYK page
// (plane 4 takes the rest), or planes 0 and 2 of a K page.
std::array<std::string, kPlaneCount> SplitPlanes(const std::string& data, bool fourBytes)
{
    // Words 8 to 11 occupy bytes 32 to 47, so this check has to come before the calls to Word.
    if (data.size() < kLineCodecHeaderBytes)
    {
        throw ViewError{"the line-coded page is shorter than its 48-byte header"};
    }
    // The lengths are held in 64 bits so that the sum of four 32-bit values from the stream cannot
    // wrap and slip past the comparison below.
    const std::array<std::uint64_t, 4> named = {Word(data, 8), Word(data, 9), Word(data, 10), Word(data, 11)};
    std::array<std::uint64_t, kPlaneCount> lengths{};
    if (fourBytes)
    {
        lengths = {named[0], named[1], named[2], named[3], 0};
    }
    else
    {
        // On a K page words 8 and 9 give planes 0 and 2; words 10 and 11 are not used.
        lengths = {named[0], 0, named[1], 0, 0};
    }
    std::uint64_t sum = 0;
    for (const std::uint64_t length : lengths)
    {
        sum += length;
    }
    const std::uint64_t body = data.size() - kLineCodecHeaderBytes;
    // A CMYK page may have bytes left over, and they become plane 4: with a body of 100 bytes and
    // lengths 40, 20, 20 and 10, plane 4 gets 10. A K page has no plane to take a remainder, so
    // its lengths must add up exactly.
    if (sum > body || (!fourBytes && sum != body))
    {
        throw ViewError{"the plane lengths of the line-coded page header do not match its data"};
    }
    lengths[4] += body - sum;
    std::array<std::string, kPlaneCount> planes;
    std::size_t at = kLineCodecHeaderBytes;
    for (int k = 0; k < kPlaneCount; ++k)
    {
        // The lengths now add up to the body exactly, so each start lies within the data and the
        // last plane ends where the data ends.
        planes[k] = data.substr(at, lengths[k]);
        at += lengths[k];
    }
    return planes;
}

// Decodes the five planes with the page encoder's fixed parameters (none of them travels in the code).
std::vector<std::uint8_t> DecodeLineCodec(const std::string& data, std::uint32_t width, std::uint32_t height,
                                          bool fourBytes)
{
    // The readers below point into this array, so it has to live until decoding is over.
    const std::array<std::string, kPlaneCount> planes = SplitPlanes(data, fourBytes);
    constexpr std::int32_t kEightToTheLeft = 8;
    constexpr std::uint32_t kHeaderExtra = 195;
    const std::int32_t fourByteReferences[alla::kReferenceCount] = {
        alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
        alla::kReferenceAboveRight2};
    // The two page kinds differ in the fifth reference alone: eight to the left here, the second
    // one above right for four-byte pixels. The order of the entries is part of the parameters.
    const std::int32_t oneByteReferences[alla::kReferenceCount] = {alla::kReferenceLeft, alla::kReferenceAbove,
                                                                   alla::kReferenceAboveLeft,
                                                                   alla::kReferenceAboveRight, kEightToTheLeft};
    alla::Info info;
    info.set_tables(1, 1, kPlaneCount);
    info.set_separate_streams();
    info.set_ihdr_extra(kHeaderExtra);
    info.set_tag(0, 0);
    info.set_image(width, height, fourBytes ? 32 : 8);
    info.set_fill(fourBytes ? 0xFF : 0x00);
    info.set_references(fourBytes ? fourByteReferences : oneByteReferences);
    info.set_differ(0);
    // Declared before the decoder, so it is destroyed after it. The loop below polls it to notice
    // a failure.
    alla::ErrorRecord errors;
    info.set_error_record(&errors);
    PlaneReader readers[kPlaneCount];
    for (int k = 0; k < kPlaneCount; ++k)
    {
        readers[k].data = &planes[k];
    }
    std::vector<std::uint8_t> pixels;
    void* inUsers[kPlaneCount] = {&readers[0], &readers[1], &readers[2], &readers[3], &readers[4]};
    // All decoded bytes go to one vector through the first entry; the other four entries are null.
    void* outUsers[kPlaneCount] = {&pixels};
    info.set_callbacks(ReadPlane, inUsers, TakeLine, outUsers);
    alla::CoreDec decoder(info);
    // Stops at the first recorded error, so a damaged page does not run through all the lines its
    // header claims.
    for (std::uint32_t y = 0; y < height && errors.ok(); ++y)
    {
        decoder.decode_line();
    }
    if (errors.ok())
    {
        decoder.terminate();
    }
    // PageImage indexes the result by pixel without further checks, so exactly 1 or 4 bytes per
    // pixel must have arrived. A short result counts as a failure even if no error was recorded.
    const std::size_t expected = std::size_t{width} * height * (fourBytes ? 4 : 1);
    if (!errors.ok() || !decoder.ok() || pixels.size() != expected)
    {
        throw ViewError{"the line-coded page does not decode"};
    }
    return pixels;
}

// Limits a channel to a byte. The sums are made in int and can be negative: ink 200 with black 100
// gives 255 - 300 = -45, which becomes 0 instead of wrapping to a light value.
std::uint8_t Ink(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Checks the claimed size, then decodes by compression and format. The JBIG branch writes its
// pixels directly and returns; the other two leave ink bytes in one vector, which the loop at the
// end turns into RGB.
Rgb PageImage(const TeskPage& page)
{
    const std::vector<std::uint32_t>& size = page.Values(kRasterSize);
    Rgb image{size.at(0), size.at(1), {}};
    // Both limits are needed, and the product is made in 64 bits: two sides of 2^24 give 2^48,
    // which would wrap to 0 in 32 bits. A page of 2^24 by 64 pixels is exactly 2^30 and is still
    // accepted.
    if (image.width > kMaxPageSide || image.height > kMaxPageSide ||
        std::uint64_t{image.width} * image.height > kMaxPagePixels)
    {
        throw ViewError{"page " + std::to_string(page.Value(kPageNumber)) + " claims " + std::to_string(image.width) +
                        " x " + std::to_string(image.height) + " pixels, more than teskview shows"};
    }
    image.pixels.resize(std::size_t{image.width} * image.height * 3);
    const std::uint32_t format = page.Value(kImageFormat);
    const std::uint32_t compression = page.Value(kCompression);
    auto set = [&image](std::size_t pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        image.pixels[pixel * 3] = r;
        image.pixels[pixel * 3 + 1] = g;
        image.pixels[pixel * 3 + 2] = b;
    };
    const std::size_t count = std::size_t{image.width} * image.height;
    // JBIG pages are picked by compression alone; the image format is not consulted.
    if (compression == kCompressionJbig)
    {
        const tests::jbf::DecodedImage decoded =
            tests::jbf::DecodeJbig(std::vector<std::uint8_t>(page.data.begin(), page.data.end()));
        if (!decoded.error.empty())
        {
            throw ViewError{"the JBIG page does not decode: " + decoded.error};
        }
        // The loops below run over the page's size but index the decoded bits, so the two sizes
        // must agree.
        if (decoded.width != image.width || decoded.height != image.height)
        {
            throw ViewError{"the JBIG image's size differs from the page's"};
        }
        // Each line starts on a byte boundary: a width of 10 takes 2 bytes.
        const std::size_t lineBytes = (decoded.width + 7) / 8;
        for (std::uint32_t y = 0; y < image.height; ++y)
        {
            for (std::uint32_t x = 0; x < image.width; ++x)
            {
                // The leftmost pixel is the highest bit, and a set bit is black. Pixel 10 is in
                // byte 1 at shift 7 - 2 = 5.
                const bool black = (decoded.bits[y * lineBytes + x / 8] >> (7 - x % 8)) & 1;
                const std::uint8_t v = black ? 0 : 255;
                set(std::size_t{y} * image.width + x, v, v, v);
            }
        }
        return image;
    }
    std::vector<std::uint8_t> pixels;
    bool fourBytes = false;
    if (compression == kCompressionLineCodec && (format == kFormatLineCodedK || format == kFormatLineCodedCmyk))
    {
        fourBytes = format == kFormatLineCodedCmyk;
        pixels = DecodeLineCodec(page.data, image.width, image.height, fourBytes);
    }
    else if (compression == kCompressionNone && format == kFormatK)
    {
        const std::uint32_t lineBytes = page.Values(kComponentLine).at(0);
        // Lines may be wider than the picture, but not narrower. With these two conditions the
        // copy below stays inside the data.
        if (lineBytes < image.width || page.data.size() < std::size_t{lineBytes} * image.height)
        {
            throw ViewError{"the K page's data is shorter than its lines"};
        }
        pixels.resize(count);
        for (std::uint32_t y = 0; y < image.height; ++y)
        {
            std::memcpy(pixels.data() + std::size_t{y} * image.width, page.data.data() + std::size_t{y} * lineBytes,
                        image.width);
        }
    }
    else
    {
        throw ViewError{"the page's image format and compression cannot be shown"};
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        if (fourBytes)
        {
            // Inks 60, 0, 0 with black 50 give red 145, green 205 and blue 205.
            const std::uint8_t* ink = &pixels[i * 4];
            const int black = ink[3];
            set(i, Ink(255 - ink[0] - black), Ink(255 - ink[1] - black), Ink(255 - ink[2] - black));
        }
        else
        {
            const std::uint8_t v = Ink(255 - pixels[i]);
            set(i, v, v, v);
        }
    }
    return image;
}

// Averages scale-by-scale boxes, so that a 600 dpi page fits on a screen.
Rgb Downscale(const Rgb& image, std::uint32_t scale)
{
    // With no reduction the picture is returned as a copy.
    if (scale <= 1)
    {
        return image;
    }
    // Rounds up so that leftover pixels at the right and bottom keep a box of their own: a width
    // of 10 at scale 4 gives 3 columns, the last made from 2.
    Rgb small{(image.width + scale - 1) / scale, (image.height + scale - 1) / scale, {}};
    // With main's limit of 64 a box sums to at most 64 * 64 * 255 = 1044480, which fits in 32
    // bits.
    std::vector<std::uint32_t> sums(std::size_t{small.width} * small.height * 3);
    std::vector<std::uint32_t> counts(std::size_t{small.width} * small.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        for (std::uint32_t x = 0; x < image.width; ++x)
        {
            const std::size_t to = std::size_t{y / scale} * small.width + x / scale;
            const std::size_t from = (std::size_t{y} * image.width + x) * 3;
            for (int c = 0; c < 3; ++c)
            {
                sums[to * 3 + c] += image.pixels[from + c];
            }
            // Boxes at the edges may hold fewer pixels, so each is divided by its own count;
            // dividing by scale * scale would darken the edges. Rounding up leaves no box empty,
            // so no count is 0.
            ++counts[to];
        }
    }
    small.pixels.resize(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i)
    {
        // Three sums share one count, hence i / 3. The division truncates: 255, 255, 255 and 0
        // average to 191.
        small.pixels[i] = static_cast<std::uint8_t>(sums[i] / counts[i / 3]);
    }
    return small;
}

// Writes the highest byte first, as PNG requires, which is the reverse of the order Word reads.
void PutWord(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The length counts the body alone, while the CRC covers the type and the body. That is why the
// two are joined first. The type must have at least four characters.
void PutChunk(std::string& out, const char* type, const std::string& body)
{
    PutWord(out, static_cast<std::uint32_t>(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    PutWord(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGB PNG, each line with filter type 0.
std::string EncodePng(const Rgb& image)
{
    std::string raw;
    raw.reserve((std::size_t{image.width} * 3 + 1) * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
    {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + std::size_t{y} * image.width * 3,
                   std::size_t{image.width} * 3);
    }
    // This starts as the worst-case size for the buffer. compress2 replaces it with the size
    // actually used, and the buffer is then cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    {
        throw ViewError{"zlib could not compress the page"};
    }
    packed.resize(packedSize);
    std::string header;
    PutWord(header, image.width);
    PutWord(header, image.height);
    constexpr char kBitDepth = 8;
    constexpr char kColourTypeRgb = 2;
    // The list form keeps the three zero bytes, which a string literal would lose at the first
    // zero. They select PNG's standard compression and filtering and no interlacing, and bring the
    // header to its 13 bytes.
    header += std::string{kBitDepth, kColourTypeRgb, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

void ListJob(std::size_t index, const PrinterJob& job)
{
    std::cout << "job " << index << ": " << job.pages.size() << " page(s)\n";
    for (const std::string& line : job.headerLines)
    {
        std::cout << "  " << line << "\n";
    }
    for (const TeskPage& page : job.pages)
    {
        // The size is printed as claimed. The limits are applied in PageImage, so an oversized
        // page still appears in the listing.
        const std::vector<std::uint32_t>& size = page.Values(kRasterSize);
        std::cout << "  page " << page.Value(kPageNumber) << ": " << size.at(0) << " x " << size.at(1) << ", image "
                  << FormatName(page.Value(kImageFormat)) << ", compression "
                  << CompressionName(page.Value(kCompression)) << ", " << page.data.size() << " bytes\n";
    }
}

// Returns 2 for a wrong command line, so that main can return it directly; failures while working
// give 1.
int Usage()
{
    std::cerr << "usage: teskview STREAM [-o PREFIX] [--scale N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string input;
    std::string prefix;
    std::uint32_t scale = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option without its value does not match here and ends in the usage message.
        if (argument == "-o" && i + 1 < argc)
        {
            prefix = argv[++i];
        }
        else if (argument == "--scale" && i + 1 < argc)
        {
            const long value = std::strtol(argv[++i], nullptr, 10);
            // Text that is not a number converts to 0 and is refused here too. The upper limit
            // also bounds the sums in Downscale.
            if (value < 1 || value > 64)
            {
                return Usage();
            }
            scale = static_cast<std::uint32_t>(value);
        }
        else if (input.empty() && !argument.empty() && argument[0] != '-')
        {
            input = argument;
        }
        else
        {
            return Usage();
        }
    }
    if (input.empty())
    {
        return Usage();
    }
    std::ifstream file(input, std::ios::binary);
    if (!file)
    {
        std::cerr << "teskview: cannot open " << input << "\n";
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try
    {
        const std::vector<PrinterJob> jobs = teskrender::testing::ReadPrinterStream(bytes);
        // Counts across all jobs, so file names do not repeat: if job 1 has two pages, the first
        // page of job 2 becomes PREFIX-3.png. The number is independent of the page number in the
        // listing.
        std::size_t pageCount = 0;
        // All jobs are listed before a picture is made, so the listing is complete even if a page
        // then fails.
        for (std::size_t j = 0; j < jobs.size(); ++j)
        {
            ListJob(j + 1, jobs[j]);
        }
        if (!prefix.empty())
        {
            for (const PrinterJob& job : jobs)
            {
                for (const TeskPage& page : job.pages)
                {
                    const std::string name = prefix + "-" + std::to_string(++pageCount) + ".png";
                    // The picture first: a page that cannot be shown leaves no file.
                    const std::string png = EncodePng(Downscale(PageImage(page), scale));
                    std::ofstream out(name, std::ios::binary);
                    out << png;
                    if (!out)
                    {
                        std::cerr << "teskview: cannot write " << name << "\n";
                        return 1;
                    }
                }
            }
        }
    }
    catch (const teskrender::testing::PrinterStreamError& e)
    {
        std::cerr << "teskview: malformed stream: " << e.what() << "\n";
        return 1;
    }
    catch (const ViewError& e)
    {
        // Pages written before the failing one keep their files; later pages are not tried.
        std::cerr << "teskview: " << e.message << "\n";
        return 1;
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << "teskview: not enough memory for the stream's pages\n";
        return 1;
    }
    return 0;
}

/*
 * Builds synthetic CMYK pages, codes and decodes them, and measures how far two pages lie apart. A
 * page travels as a flat vector of pixels, four bytes each, and comes back from either encoder as
 * five strings, one per code stream. DecodePage turns those strings into pixels again, while
 * PassRunner feeds them to the re-coder and collects what it writes. The codecs move data through
 * callbacks whose user pointer leads to a local object or string, so these objects have to outlive
 * the coding calls.
 */
#include "TestPages.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <utility>

#include "alla/CoreDec.h"
#include "alla/CoreEnc.h"
#include "alla/Info.h"
#include "imaging/ImageType.h"
#include "imaging/alla/Alla5ch.h"

namespace jako::test
{
namespace
{

constexpr std::uint8_t kPaper = 0x00;
constexpr std::uint8_t kInk = 0xFF;
constexpr int kBlackChannel = 3;

// The page encoder's parameters, as the printer knows them.
alla::Info PageInfo(int width, int height, bool separateStreams, bool fifthReference)
{
    // EncodeWith and DecodePage both take their parameters from here. A page decodes only with the
    // settings it was coded with, so both must be given the same two flags.
    alla::Info info;
    info.set_tables(1, 1, 5);
    if (separateStreams)
    {
        info.set_separate_streams();
    }
    info.set_ihdr_extra(195);
    info.set_tag(0, 0);
    info.set_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 32);
    info.set_fill(0xFF);
    // The lists differ in the last entry alone: 131 with the fifth reference, 255 without it.
    const std::int32_t five[5] = {1, 129, 128, 130, 131};
    const std::int32_t four[5] = {1, 129, 128, 130, 255};
    info.set_references(fifthReference ? five : four);
    info.set_differ(0);
    return info;
}

// EncodeWith points this at the next line before it calls encode_line.
struct LineSource
{
    const std::uint8_t* line = nullptr;
};

// Copies from the start of the current line and does not advance, so the line must hold at least
// count bytes.
std::int32_t CopyLine(std::uint8_t* destination, std::int32_t count, void* user)
{
    std::copy_n(static_cast<LineSource*>(user)->line, count, destination);
    return count;
}

// The explicit length keeps zero bytes, which are ordinary coded data here.
std::int32_t AppendTo(const std::uint8_t* source, std::int32_t count, void* user)
{
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(source), static_cast<std::size_t>(count));
    return count;
}

// The position carries over from one call to the next; the string is borrowed and must stay alive
// while decoding.
struct CodecPlaneReader
{
    const std::string* data = nullptr;
    std::size_t position = 0;
};

// Hands out what is left when less than count remains, and 0 at the end: a plane of 10 bytes read
// 4 at a time gives 4, 4, 2, 0.
std::int32_t ReadPlane(std::uint8_t* destination, std::int32_t count, void* user)
{
    auto& reader = *static_cast<CodecPlaneReader*>(user);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), reader.data->size() - reader.position);
    std::copy_n(reader.data->begin() + static_cast<std::ptrdiff_t>(reader.position), n, destination);
    reader.position += n;
    return static_cast<std::int32_t>(n);
}

struct LineSink
{
    std::vector<std::uint8_t>* pixels = nullptr;
};

// Decoded lines are joined without padding, so the vector ends up in the same layout as the page
// that was coded.
std::int32_t TakeLine(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto& sink = *static_cast<LineSink*>(user);
    sink.pixels->insert(sink.pixels->end(), source, source + count);
    return count;
}

}  // namespace

// The base colour runs from 60 to 179, so amplitudes up to 60 are never clipped by the clamp. One
// generator is drawn from in line, pixel, channel order; changing the loops changes the page that
// a seed gives.
std::vector<std::uint8_t> NoisyPage(int width, int height, int amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kCmykBytes);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < kCmykBytes; ++c)
            {
                // Channel c climbs by c + 1 per pixel and by 2 per line, then falls back to 60
                // after 179. At x = 10, y = 5, c = 1 it is 60 + (20 + 10) % 120 = 90.
                const int base = 60 + (x * (c + 1) + y * 2) % 120;
                pixels[(static_cast<std::size_t>(y) * width + x) * kCmykBytes + c] =
                    static_cast<std::uint8_t>(std::clamp(base + noise(random), 0, 255));
            }
        }
    }
    return pixels;
}

// Ink goes into the black channel only, and pixel (0, 0) is ink.
std::vector<std::uint8_t> Checkerboard(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kCmykBytes, kPaper);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            pixels[(static_cast<std::size_t>(y) * width + x) * kCmykBytes + kBlackChannel] =
                (x + y) % 2 == 0 ? kInk : kPaper;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> DotsOnPaper(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kCmykBytes, kPaper);
    // Starting at 1 in steps of 3 puts the dots on the middle line of their 3x3 blocks.
    for (int y = 1; y < height; y += 3)
    {
        for (int x = (y / 3) % 3; x < width; x += 6)
        {
            pixels[(static_cast<std::size_t>(y) * width + x) * kCmykBytes + kBlackChannel] = kInk;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> TextLikePage(int width, int height)
{
    constexpr std::uint8_t kSpotColour[kCmykBytes] = {0x00, 0xFD, 0x9A, 0x01};
    constexpr std::uint8_t kBlack[kCmykBytes] = {0x00, 0x00, 0x00, kInk};
    // Spot-coloured strokes start this many lines below the black ones end, so no block holds both.
    constexpr int kGap = 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kCmykBytes, kPaper);
    // Clips at the right and bottom edges only, so left and top must not be negative. A later
    // stroke paints over an earlier one.
    const auto stroke = [&](int left, int top, int strokeWidth, int strokeHeight, const std::uint8_t* colour)
    {
        for (int y = top; y < std::min(top + strokeHeight, height); ++y)
        {
            for (int x = left; x < std::min(left + strokeWidth, width); ++x)
            {
                std::copy_n(colour, kCmykBytes,
                            pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * kCmykBytes);
            }
        }
    };
    // Black text stays above the split and spot colour below it. With height 96 the split is 48,
    // and black lines of text start at 0 and 16; one at 32 fails 32 + 12 < 44.
    const int split = height / 2;
    // Glyph-like strokes: stems, bars and dots of 1 to 7 pixels, on lines of text 16 pixels apart.
    for (int line = 0; line + 12 < split - kGap; line += 16)
    {
        for (int x = 2 + line % 5; x + 8 < width; x += 11)
        {
            const int thickness = 1 + (x + line) % 7;
            stroke(x, line + 1, thickness, 11, kBlack);
            stroke(x, line + 1 + (x % 3) * 4, 8, 1 + x % 2, kBlack);
        }
    }
    for (int line = split; line + 12 < height; line += 16)
    {
        // The step of 13 shifts the block offset by one from stroke to stroke, as the 11 does
        // above.
        for (int x = 3 + line % 4; x + 8 < width; x += 13)
        {
            stroke(x, line + 2, 1 + x % 5, 10, kSpotColour);
            stroke(x + 2, line + 5, 6, 2, kSpotColour);
        }
    }
    return pixels;
}

Planes EncodePage(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::ostringstream streams[kPlaneStreams];
    std::ostream* outs[kPlaneStreams] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
    // The encoder writes through the stream pointers, so the streams are declared before it.
    base::imaging::alla::Alla5ch encoder(base::imaging::ImageType::Cmyk, static_cast<std::uint32_t>(width),
                                         static_cast<std::uint32_t>(height), outs);
    const auto lineBytes = static_cast<std::uint32_t>(width * kCmykBytes);
    for (int y = 0; y < height; ++y)
    {
        encoder.SetLineData(pixels.data() + static_cast<std::size_t>(y) * lineBytes, lineBytes, 0);
        encoder.EncodeLine();
    }
    // The strings may be taken only after this call, which ends the coding.
    encoder.EndEncode();
    Planes planes;
    for (int k = 0; k < kPlaneStreams; ++k)
    {
        planes[k] = streams[k].str();
    }
    return planes;
}

Planes EncodeWith(const std::vector<std::uint8_t>& pixels, int width, int height, bool separateStreams,
                  bool fifthReference)
{
    Planes planes;
    LineSource source;
    alla::Info info = PageInfo(width, height, separateStreams, fifthReference);
    // Pixels come in through slot 0 alone; the other input slots stay null.
    void* inUsers[kPlaneStreams] = {&source};
    void* outUsers[kPlaneStreams] = {planes.data(), &planes[1], &planes[2], &planes[3], &planes[4]};
    info.set_callbacks(CopyLine, inUsers, AppendTo, outUsers);
    alla::CoreEnc encoder(info);
    for (int y = 0; y < height; ++y)
    {
        // Must be set before encode_line, which fetches the pixels through CopyLine.
        source.line = pixels.data() + static_cast<std::size_t>(y) * width * kCmykBytes;
        encoder.encode_line();
    }
    encoder.terminate(alla::kMarkerEndOfImage, false);
    return planes;
}

std::uint64_t TotalSize(const Planes& planes)
{
    std::uint64_t total = 0;
    for (const auto& plane : planes)
    {
        total += plane.size();
    }
    return total;
}

std::vector<std::uint8_t> DecodePage(const Planes& planes, int width, int height, bool separateStreams,
                                     bool fifthReference)
{
    std::vector<std::uint8_t> pixels;
    CodecPlaneReader readers[kPlaneStreams];
    // With a single code stream planes 1 to 4 are empty, and their readers simply return 0.
    for (int k = 0; k < kPlaneStreams; ++k)
    {
        readers[k].data = &planes[k];
    }
    LineSink sink{&pixels};
    alla::Info info = PageInfo(width, height, separateStreams, fifthReference);
    alla::ErrorRecord errors;
    info.set_error_record(&errors);
    void* inUsers[kPlaneStreams] = {&readers[0], &readers[1], &readers[2], &readers[3], &readers[4]};
    void* outUsers[kPlaneStreams] = {&sink};
    info.set_callbacks(ReadPlane, inUsers, TakeLine, outUsers);
    alla::CoreDec decoder(info);
    // Stops at the first recorded error, so a damaged page does not run through its remaining
    // lines.
    for (int y = 0; y < height && errors.ok(); ++y)
    {
        decoder.decode_line();
    }
    if (errors.ok())
    {
        decoder.terminate();
    }
    // Checked again because terminate may itself report an error. Pixels decoded before an error
    // are dropped; callers recognise failure by the empty result.
    if (!errors.ok() || !decoder.ok())
    {
        return {};
    }
    return pixels;
}

PixelError Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    PixelError error;
    // 256 is more than two bytes can differ by, so it marks pages that cannot be compared. The
    // mean and the share stay 0 then, and only largest tells.
    if (a.size() != b.size() || a.empty())
    {
        error.largest = 256;
        return error;
    }
    constexpr int kLevel0Threshold = 32;
    double sum = 0.0;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const int difference = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        sum += difference;
        error.largest = std::max(error.largest, difference);
        // A difference of exactly 32 does not count, 33 does. For values {0, 40} against {0, 0}
        // the mean is 20, the largest 40 and the share 0.5.
        beyond += difference > kLevel0Threshold ? 1 : 0;
    }
    error.meanAbsolute = sum / static_cast<double>(a.size());
    error.shareBeyondLevel0 = static_cast<double>(beyond) / static_cast<double>(a.size());
    return error;
}

// Fills the buffer that *destination points at and leaves the pointer itself alone. Calls that
// find the plane exhausted are counted in reads too.
std::int32_t PlaneReader::Read(std::uint8_t** destination, std::int32_t count, void* user)
{
    auto& reader = *static_cast<PlaneReader*>(user);
    ++reader.reads;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), reader.data->size() - reader.position);
    std::copy_n(reader.data->begin() + static_cast<std::ptrdiff_t>(reader.position), n, *destination);
    reader.position += n;
    return static_cast<std::int32_t>(n);
}

std::int32_t AppendPlane(const std::uint8_t* data, std::int32_t count, void* user)
{
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count));
    return count;
}

// The readers point into this object's own m_input, not into the parameter, which has been moved
// from. A copied runner's readers would still point at the planes of the first one.
PassRunner::PassRunner(Planes input) : m_input(std::move(input))
{
    for (int k = 0; k < kPlaneStreams; ++k)
    {
        m_readers[k].data = &m_input[k];
    }
}

// Clears the output and rewinds the readers, so a pass never appends to the previous one's planes.
// The read counts are not reset and add up over passes.
std::int32_t PassRunner::Pass(JakoContext* context)
{
    output = Planes{};
    void* inputs[kJakoStreams];
    void* outputs[kJakoEncoders][kJakoStreams];
    for (int k = 0; k < kJakoStreams; ++k)
    {
        m_readers[k].position = 0;
        inputs[k] = &m_readers[k];
        // Stream k of each encoder goes to the same string, so their data lies there in the order
        // of the write calls.
        for (auto& row : outputs)
        {
            row[k] = &output[k];
        }
    }
    return Jako_proc_band(context, PlaneReader::Read, inputs, AppendPlane, outputs, nullptr);
}

}  // namespace jako::test

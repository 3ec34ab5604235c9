/*
 * Supplies a table of plain functions that code pixel lines as runs and decode them again, with
 * all bytes passing through stream 0. Encoder and decoder state lives in heap objects handed out
 * as opaque handles, which every later call casts back. Encoding goes from the line functions
 * through Encode and AppendLine to the write callback; decoding starts with BeginBand, which
 * installs the read callback, and then goes through Decode and ReadBytes. The log pointer and two
 * counters are shared by all handles, so SetFakeLog has to run before a test whose counts or
 * failures matter.
 */
#include "FakeBackEnd.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace jako::test
{
namespace
{

// A run's length is stored in one byte, so a longer run has to be split.
constexpr int kMaxRun = 255;
constexpr int kBitsPerByte = 8;
constexpr std::int32_t kFailed = -1;
FakeLog* g_log = nullptr;
// Lines decoded by all decoders since the last SetFakeLog, failed ones included; it advances even
// without a log.
int g_decodedLinesTotal = 0;

struct FakeEncoder
{
    int bytesPerPixel = 0;
    int width = 0;
    JakoWriteCallback write = nullptr;
    void* user = nullptr;
    std::uint32_t bytes = 0;
    int index = 0;
};

struct FakeDecoder
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t bandLines = 0;
    std::uint32_t remaining = 0;
    // Lines granted by the last BeginBand, which can be fewer than bandLines.
    std::int32_t currentBand = 0;
    JakoReadCallback read = nullptr;
    void* user = nullptr;
    std::uint32_t consumed = 0;
};

int g_nextEncoder = 0;

// Since run starts at 1, a count of 0 is never written, and Decode can treat 0 as damage. With 4
// bytes per pixel, 300 equal pixels become a run of 255 and one of 45, 10 bytes in total.
void AppendLine(std::string& out, const std::uint8_t* line, int width, int bytesPerPixel)
{
    int x = 0;
    while (x < width)
    {
        int run = 1;
        while (x + run < width && run < kMaxRun &&
               std::memcmp(line + static_cast<std::ptrdiff_t>(x) * bytesPerPixel,
                           line + static_cast<std::ptrdiff_t>(x + run) * bytesPerPixel,
                           static_cast<std::size_t>(bytesPerPixel)) == 0)
        {
            ++run;
        }
        out.push_back(static_cast<char>(run));
        out.append(reinterpret_cast<const char*>(line + static_cast<std::ptrdiff_t>(x) * bytesPerPixel),
                   static_cast<std::size_t>(bytesPerPixel));
        x += run;
    }
}

void* CreateEncoder(std::uint32_t width, std::uint32_t, std::uint32_t bitsPerPixel, std::int32_t, std::int32_t,
                    std::int32_t, JakoAllocateFunction, void*, JakoReleaseFunction, void*)
{
    auto e = std::make_unique<FakeEncoder>();
    e->width = static_cast<int>(width);
    e->bytesPerPixel = static_cast<int>(bitsPerPixel) / kBitsPerByte;
    // Encoders are numbered in order of creation, and the modulo keeps the number inside the log's
    // per-encoder arrays when more are created.
    e->index = g_nextEncoder++ % kJakoEncoders;
    // The handle now owns the object until DestroyEncoder takes it back; the allocate and release
    // functions passed in are not called.
    return e.release();
}

std::int32_t DestroyEncoder(void* handle)
{
    std::unique_ptr<FakeEncoder> owned(static_cast<FakeEncoder*>(handle));
    return 0;
}

std::int32_t StartEncoder(void* handle, JakoWriteCallback write, void* const users[kJakoStreams], std::int32_t lines,
                          void*)
{
    auto& e = *static_cast<FakeEncoder*>(handle);
    e.write = write;
    e.user = users[0];
    e.bytes = 0;
    if (g_log != nullptr)
    {
        g_log->startedLines.push_back(lines);
    }
    return 0;
}

std::int32_t Encode(FakeEncoder& e, const std::uint8_t* line, bool first)
{
    if (g_log != nullptr)
    {
        // A line refused here is neither counted nor written, so the log holds only lines that got
        // as far as being coded.
        if (g_log->failEncoder == e.index)
        {
            return -2;
        }
        ++g_log->encodedLines[e.index];
        g_log->encoderFirstLines[e.index] += first ? 1 : 0;
    }
    std::string code;
    AppendLine(code, line, e.width, e.bytesPerPixel);
    const auto size = static_cast<std::int32_t>(code.size());
    // The whole line goes out in one call, and a short write fails it without adding to bytes.
    if (e.write(reinterpret_cast<const std::uint8_t*>(code.data()), size, e.user) != size)
    {
        return -2;
    }
    e.bytes += static_cast<std::uint32_t>(size);
    return 0;
}

std::int32_t EncodeLine(void* handle, const std::uint8_t* line, const std::uint8_t*)
{
    return Encode(*static_cast<FakeEncoder*>(handle), line, false);
}

std::int32_t EncodeFirstLine(void* handle, const std::uint8_t* line)
{
    return Encode(*static_cast<FakeEncoder*>(handle), line, true);
}

std::int32_t EndEncoder(void*)
{
    // Nothing is left to flush, because Encode hands over a line's code before it returns.
    return 0;
}

std::uint32_t EncoderStreamBytes(void* handle, std::int32_t stream)
{
    return stream == 0 ? static_cast<FakeEncoder*>(handle)->bytes : 0;
}

std::uint32_t EncoderBytes(void* handle)
{
    return static_cast<FakeEncoder*>(handle)->bytes;
}

void* CreateDecoder(std::int32_t, JakoAllocateFunction, void*, JakoReleaseFunction, void*)
{
    return std::make_unique<FakeDecoder>().release();
}

std::int32_t DestroyDecoder(void* handle)
{
    std::unique_ptr<FakeDecoder> owned(static_cast<FakeDecoder*>(handle));
    return 0;
}

std::int32_t BeginBand(void* handle, JakoReadCallback read, void* const users[kJakoStreams])
{
    auto& d = *static_cast<FakeDecoder*>(handle);
    d.read = read;
    d.user = users[0];
    d.consumed = 0;
    // Taking the smaller value keeps the subtraction below from wrapping. A height of 100 with
    // bands of 64 gives 64, then 36, then 0 lines.
    d.currentBand = static_cast<std::int32_t>(std::min(d.remaining, d.bandLines));
    d.remaining -= static_cast<std::uint32_t>(d.currentBand);
    if (g_log != nullptr)
    {
        ++g_log->beginBands;
        g_log->bandLines.push_back(d.currentBand);
    }
    return 0;
}

// The callback gets the address of a local copy of the pointer, and callers look in their own
// buffer afterwards, so it must fill that buffer and not redirect the pointer. A negative result
// adds nothing to consumed; a short read is counted but still returns false.
bool ReadBytes(FakeDecoder& d, std::uint8_t* into, std::int32_t count)
{
    std::uint8_t* destination = into;
    const std::int32_t got = d.read(&destination, count, d.user);
    d.consumed += static_cast<std::uint32_t>(std::max(got, 0));
    return got == count;
}

std::int32_t Decode(FakeDecoder& d, std::uint8_t* line, bool first)
{
    const int bytesPerPixel = static_cast<int>(d.bitsPerPixel) / kBitsPerByte;
    const int width = static_cast<int>(d.width);
    if (g_log != nullptr)
    {
        // The comparison comes before the increment, so line numbers start at 0 and the default of
        // -1 never matches.
        if (g_log->failDecodeAtLine == g_decodedLinesTotal)
        {
            // The failed line is counted too; otherwise every later call would fail at the same
            // number.
            ++g_decodedLinesTotal;
            return -3;
        }
        ++g_log->decodedLines;
        g_log->decoderFirstLines += first ? 1 : 0;
    }
    ++g_decodedLinesTotal;
    int x = 0;
    while (x < width)
    {
        std::uint8_t run = 0;
        // Room for four bytes, so bitsPerPixel must not exceed 32.
        std::uint8_t pixel[4] = {};
        // The run is checked before its pixel is read or copied, which keeps writes inside the
        // line: at x = 8 of a width of 10, a run of 3 is rejected. Runs already expanded stay in
        // the line after a failure.
        if (!ReadBytes(d, &run, 1) || run == 0 || x + run > width || !ReadBytes(d, pixel, bytesPerPixel))
        {
            return -3;
        }
        for (int i = 0; i < run; ++i, ++x)
        {
            std::memcpy(line + static_cast<std::ptrdiff_t>(x) * bytesPerPixel, pixel,
                        static_cast<std::size_t>(bytesPerPixel));
        }
    }
    return 0;
}

std::int32_t DecodeLine(void* handle, std::uint8_t* line, const std::uint8_t*)
{
    return Decode(*static_cast<FakeDecoder*>(handle), line, false);
}

std::int32_t DecodeFirstLine(void* handle, std::uint8_t* line)
{
    return Decode(*static_cast<FakeDecoder*>(handle), line, true);
}

std::int32_t EndBand(void*)
{
    if (g_log != nullptr)
    {
        ++g_log->endBands;
    }
    return 0;
}

std::int32_t BandLines(void* handle)
{
    return static_cast<FakeDecoder*>(handle)->currentBand;
}

std::uint32_t DecoderBytes(void* handle)
{
    // Counts from the last BeginBand, not from the start of the page.
    return static_cast<FakeDecoder*>(handle)->consumed;
}

std::uint32_t DecoderStreamBytes(void* handle, std::int32_t stream)
{
    return stream == 0 ? DecoderBytes(handle) : 0;
}

std::uint32_t DecoderStreamReadahead(void*, std::int32_t)
{
    // ReadBytes asks for exactly the bytes it is about to use, so nothing is ever read ahead.
    return 0;
}

void SetGeometry(void* handle, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel)
{
    auto& d = *static_cast<FakeDecoder*>(handle);
    d.width = width;
    d.height = height;
    d.bitsPerPixel = bitsPerPixel;
    // Makes the full height available again, so bands are counted from the top.
    d.remaining = height;
}

void SetBandLines(void* handle, std::uint32_t lines)
{
    static_cast<FakeDecoder*>(handle)->bandLines = lines;
}

void ExtendLines(void* handle)
{
    auto& d = *static_cast<FakeDecoder*>(handle);
    // Grants one more band's worth of lines: with bands of 64 and nothing remaining, the next
    // BeginBand gets 64.
    d.remaining += d.bandLines;
}

std::uint64_t NoMemory(std::uint32_t, std::uint32_t)
{
    return 0;
}

}  // namespace

void SetFakeLog(FakeLog* log)
{
    g_log = log;
    g_decodedLinesTotal = 0;
    g_nextEncoder = 0;
}

JakoBackEnd FakeBackEnd(std::int32_t mode)
{
    JakoBackEnd table;
    table.create_encoder = CreateEncoder;
    table.destroy_encoder = DestroyEncoder;
    table.start_encoder = StartEncoder;
    table.encode_line = EncodeLine;
    table.encode_first_line = EncodeFirstLine;
    table.end_encoder = EndEncoder;
    table.encoder_bytes = EncoderBytes;
    table.create_decoder = CreateDecoder;
    table.destroy_decoder = DestroyDecoder;
    table.begin_band = BeginBand;
    table.decode_line = DecodeLine;
    table.decode_first_line = DecodeFirstLine;
    table.end_band = EndBand;
    table.band_lines = BandLines;
    table.decoder_bytes = DecoderBytes;
    if (mode == kJakoModeSeparateStreams)
    {
        table.encoder_stream_bytes = EncoderStreamBytes;
        table.decoder_stream_bytes = DecoderStreamBytes;
    }
    table.decoder_stream_readahead = DecoderStreamReadahead;
    table.set_decoder_geometry = SetGeometry;
    table.set_decoder_band_lines = SetBandLines;
    table.extend_decoder_lines = ExtendLines;
    table.encoder_memory = NoMemory;
    table.decoder_memory = NoMemory;
    return table;
}

std::string FakeEncode(const std::vector<std::uint8_t>& pixels, int width, int height, int bytesPerPixel)
{
    std::string code;
    for (int y = 0; y < height; ++y)
    {
        // Lines are coded one at a time, so a run never crosses a line end. The cast comes first
        // so that the offset is computed in size_t, not int.
        AppendLine(code, pixels.data() + static_cast<std::size_t>(y) * width * bytesPerPixel, width, bytesPerPixel);
    }
    return code;
}

// Stops at an incomplete entry, so truncated code yields fewer pixels instead of an error, and
// callers can tell by the size. With 4 bytes per pixel, 7 bytes of code give one run, as the
// second would need 10.
std::vector<std::uint8_t> FakeDecode(const std::string& code, int width, int height, int bytesPerPixel)
{
    std::vector<std::uint8_t> pixels;
    std::size_t at = 0;
    for (int y = 0; y < height; ++y)
    {
        int x = 0;
        while (x < width && at + 1 + static_cast<std::size_t>(bytesPerPixel) <= code.size())
        {
            // Where char is signed, a count of 200 would read as -56 without this cast.
            const int run = static_cast<std::uint8_t>(code[at]);
            for (int i = 0; i < run; ++i)
            {
                pixels.insert(pixels.end(), code.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                              code.begin() + static_cast<std::ptrdiff_t>(at) + 1 + bytesPerPixel);
            }
            at += 1 + static_cast<std::size_t>(bytesPerPixel);
            x += run;
        }
    }
    return pixels;
}

}  // namespace jako::test

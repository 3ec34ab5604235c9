// Re-coding a noisy 300 dpi A4 CMYK page to 50 % of its coded size through the page wrapper, as the raster filter
// does it: Compress until the page meets its budget. recode-50/ours against recode-50/peer (the line encoding of
// the same page) gives the cost of re-coding in units of coding the page once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "imaging/ImageType.h"
#include "imaging/alla/Alla5ch.h"
#include "imaging/alla/Jako.h"

namespace
{

using base::imaging::ImageType;
using base::imaging::alla::Alla5ch;
using base::imaging::alla::Jako5ch;

constexpr std::uint32_t kWidth = 2480;  // A4 at 300 dpi
constexpr std::uint32_t kHeight = 3508;
constexpr std::uint32_t kBytesPerPixel = 4;
constexpr std::uint32_t kLineBytes = kWidth * kBytesPerPixel;
constexpr int kStreams = Jako5ch::kStreamCount;
constexpr int kNoise = 20;  // +- per channel

// Counts and drops what is written: the benchmark measures coding, not storage.
class CountingBuffer : public std::streambuf
{
public:
    // Total of block and single-character writes since construction.
    std::uint64_t bytes() const { return m_bytes; }

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        m_bytes += static_cast<std::uint64_t>(count);
        return count;
    }
    int_type overflow(int_type c) override
    {
        ++m_bytes;
        return c;
    }
    // Reports the bytes taken so far whatever position is asked for, so a tell works although
    // nothing is stored.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(static_cast<off_type>(m_bytes));
    }

private:
    std::uint64_t m_bytes = 0;
};

// Reads a coded plane in place; the re-coder puts it back to the start for every pass.
class PlaneBuffer : public std::streambuf
{
public:
    // The buffer reads the string's own memory, so the string must stay alive and unchanged while
    // it is in use. The cast is only there because setg takes non-const pointers; nothing writes
    // through them.
    explicit PlaneBuffer(const std::string& plane)
    {
        char* begin = const_cast<char*>(plane.data());
        setg(begin, begin, begin + plane.size());
    }

protected:
    // Turns an offset from the start, the current position or the end into an absolute one and
    // leaves the range check to seekpos. A tell arrives here as offset 0 from the current
    // position.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? gptr() - eback()
                                                                : egptr() - eback();
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        const off_type at = position;
        // The end itself is a valid position, where the next read finds end of file. Anything
        // outside fails with -1 and leaves the read position alone.
        if (at < 0 || at > egptr() - eback())
        {
            return pos_type(off_type(-1));
        }
        setg(eback(), eback() + at, egptr());
        return position;
    }
};

// Smooth colours under noise that the line codec can only code as literals.
std::vector<std::uint8_t> NoisyPage()
{
    std::vector<std::uint8_t> page(std::size_t{kLineBytes} * kHeight);
    // A nonzero fixed seed for the xorshift steps below: each run gets the same noise, and zero
    // would never change.
    std::uint32_t state = 2463534242u;
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        for (std::uint32_t x = 0; x < kWidth; ++x)
        {
            for (std::uint32_t c = 0; c < kBytesPerPixel; ++c)
            {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The remainder by 41 is 0 to 40, so the noise is -20 to 20.
                const int noise = static_cast<int>(state % (2 * kNoise + 1)) - kNoise;
                // Each channel climbs at its own rate and starts again after 120 steps. For x =
                // 400, y = 100, c = 1 it is 60 + (100 * 2 + 50) % 120 = 70. The base stays within
                // 60 to 179, so with noise the value lies between 40 and 199.
                const int base = 60 + static_cast<int>((x / 4 * (c + 1) + y / 2) % 120);
                page[(std::size_t{y} * kLineBytes) + (std::size_t{x} * kBytesPerPixel) + c] =
                    static_cast<std::uint8_t>(std::clamp(base + noise, 0, 255));
            }
        }
    }
    return page;
}

// Used both to prepare the re-coder's input and as the timed peer, so both sides rest on the same
// coding. The size is read after EndEncode, when the page is complete.
std::uint64_t Encode(const std::vector<std::uint8_t>& page, std::ostream* const* streams)
{
    Alla5ch encoder(ImageType::Cmyk, kWidth, kHeight, streams);
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        encoder.SetLineData(page.data() + std::size_t{y} * kLineBytes, kLineBytes, 0);
        encoder.EncodeLine();
    }
    encoder.EndEncode();
    return encoder.GetEncodedSize();
}

// The page in both forms: raw pixels for the peer and coded planes for the re-coder. The pixels
// are a member initialiser, so they exist before the constructor codes them.
struct CodedPage
{
    std::vector<std::uint8_t> pixels = NoisyPage();
    std::array<std::string, kStreams> planes;
    std::uint64_t size = 0;

    CodedPage()
    {
        std::ostringstream streams[kStreams];
        std::ostream* outs[kStreams] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
        size = Encode(pixels, outs);
        for (int k = 0; k < kStreams; ++k)
        {
            planes[k] = streams[k].str();
        }
    }
};

// Built once on first use, ahead of the timed loops, so neither case measures the drawing or first
// coding of the page.
const CodedPage& Page()
{
    static const CodedPage page;
    return page;
}

void RecodeOurs(benchmark::State& state)
{
    const CodedPage& page = Page();
    const std::uint64_t budget = page.size / 2;
    std::uint64_t recoded = 0;
    int calls = 0;
    for (auto _ : state)
    {
        // One re-coder serves all passes over a page, and a new one starts each iteration with the
        // original size and half of it as the budget.
        Jako5ch jako(ImageType::LineCodedCmyk, kWidth, kHeight, page.size, budget, Jako5ch::kCompressModeWhole);
        // Passes replace their input, so each iteration works on a copy and the shared page stays
        // as it was. The copying is part of the measured time.
        std::array<std::string, kStreams> input = page.planes;
        calls = 0;
        // Starting with the over-budget result forces at least one pass; after that the loop goes
        // on only while Compress reports the same.
        for (int result = Jako5ch::kStillOverBudget; result == Jako5ch::kStillOverBudget;)
        {
            // Streams are made anew for each pass, because a plane buffer points into the input
            // strings, which change after every pass.
            std::unique_ptr<PlaneBuffer> inBuffers[kStreams];
            std::unique_ptr<std::istream> ins[kStreams];
            std::ostringstream outStreams[kStreams];
            std::istream* in[kStreams];
            std::ostream* out[kStreams];
            for (int k = 0; k < kStreams; ++k)
            {
                inBuffers[k] = std::make_unique<PlaneBuffer>(input[k]);
                ins[k] = std::make_unique<std::istream>(inBuffers[k].get());
                in[k] = ins[k].get();
                out[k] = &outStreams[k];
            }
            result = jako.Compress(in, out);
            ++calls;
            // A stream may hold an earlier pass's bytes after the page's.
            for (int k = 0; k < kStreams; ++k)
            {
                // This pass's output becomes the next one's input, cut to the size the re-coder
                // reports. The assignment must come after Compress, which still reads the old
                // strings.
                input[k] = outStreams[k].str().substr(0, jako.GetFallbackedStreamSizes()[k]);
            }
        }
        recoded = jako.GetFallbackedSize();
        benchmark::DoNotOptimize(recoded);
    }
    state.counters["coded_MB"] = static_cast<double>(page.size) / 1e6;
    state.counters["recoded_MB"] = static_cast<double>(recoded) / 1e6;
    // Passes needed in the last iteration; the count starts again for each one.
    state.counters["calls"] = calls;
}

void RecodePeer(benchmark::State& state)
{
    const CodedPage& page = Page();
    for (auto _ : state)
    {
        CountingBuffer buffers[kStreams];
        // Streams can't be copied; each is constructed in place in the array, bound to its own
        // buffer.
        std::ostream streams[kStreams] = {std::ostream(&buffers[0]), std::ostream(&buffers[1]),
                                          std::ostream(&buffers[2]), std::ostream(&buffers[3]),
                                          std::ostream(&buffers[4])};
        std::ostream* outs[kStreams] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
        // Codes the page from its raw pixels, the unit that the re-coding time is divided by.
        benchmark::DoNotOptimize(Encode(page.pixels, outs));
    }
    state.counters["coded_MB"] = static_cast<double>(page.size) / 1e6;
}

}  // namespace

BENCHMARK(RecodeOurs)->Name("recode-50/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RecodePeer)->Name("recode-50/peer")->Unit(benchmark::kMillisecond);

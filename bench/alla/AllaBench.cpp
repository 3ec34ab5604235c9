// Line encoding of whole 600 dpi A4 CMYK pages through the page encoder, as the raster filter does it.
// text-cmyk-encode/ours against text-cmyk-encode/peer (a memcpy of the same page) gives the cost of coding in
// units of one pass over the page.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <vector>

#include "imaging/ImageType.h"
#include "imaging/alla/Alla5ch.h"

namespace
{

using base::imaging::ImageType;
using base::imaging::alla::Alla5ch;

// The width, height and line size here are also what the encoder is told, so a page built with
// other sizes would be read out of step.
constexpr std::uint32_t kWidth = 4960;  // A4 at 600 dpi
constexpr std::uint32_t kHeight = 7016;
constexpr std::uint32_t kBytesPerPixel = 4;
// 4960 * 4 = 19840 bytes with no padding between lines; a whole page is 19840 * 7016 = 139197440
// bytes.
constexpr std::uint32_t kLineBytes = kWidth * kBytesPerPixel;

// Counts and drops what the encoder writes: the benchmark measures coding, not storage.
class CountingBuffer : public std::streambuf
{
public:
    std::uint64_t bytes() const { return m_bytes; }

protected:
    // No put area is ever set, so block writes arrive here and single characters in overflow.
    // Returning the full count tells the stream that nothing was lost.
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
    // Answers every seek or tell with the number of bytes taken so far and moves nothing, so tellp
    // on the stream gives its length. The base class would answer -1, which means failure.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(static_cast<off_type>(m_bytes));
    }

private:
    std::uint64_t m_bytes = 0;
};

// Xorshift generator. Its callers use fixed seeds, so each run draws the same page and encoded
// sizes can be compared between runs. The state must never be zero, because shifts and xors would
// keep it there.
struct Random
{
    std::uint32_t state;
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0 to bound - 1; bound is a divisor and must not be zero.
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }
};

// Overwrites a w by h rectangle with one CMYK value. What reaches past the right or bottom edge is
// cut off, so a mark can't run into the next line or past the buffer.
void put_ink(std::vector<std::uint8_t>& page, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
             const std::array<std::uint8_t, 4>& ink)
{
    for (std::uint32_t y = y0; y < y0 + h && y < kHeight; ++y)
    {
        for (std::uint32_t x = x0; x < x0 + w && x < kWidth; ++x)
        {
            std::memcpy(&page[(std::size_t{y} * kWidth + x) * kBytesPerPixel], ink.data(), kBytesPerPixel);
        }
    }
}

// A page of text: white paper (no ink), lines of glyph-like marks made of stems, bars and bowls about 12 pt high,
// in words, with a coloured heading; margins of 2/3 inch.
std::vector<std::uint8_t> text_page()
{
    std::vector<std::uint8_t> page(std::size_t{kLineBytes} * kHeight, 0);
    Random random{12345};
    const std::array<std::uint8_t, 4> black = {0, 0, 0, 255};
    const std::array<std::uint8_t, 4> heading = {255, 160, 0, 40};
    constexpr std::uint32_t kMargin = 400;
    constexpr std::uint32_t kLinePitch = 100;
    constexpr std::uint32_t kXHeight = 48;
    constexpr std::uint32_t kStem = 7;
    // Baselines run from 480 to 6580, which makes 62 rows. The 30 leaves room above the bottom
    // margin for the marks that hang 20 pixels below their baseline.
    for (std::uint32_t baseline = kMargin + 80, row = 0; baseline + 30 < kHeight - kMargin;
         baseline += kLinePitch, ++row)
    {
        // Rows go in groups of twelve: row 0 is indented by 120, row 10 ends early and row 11
        // stays blank. The loop header still advances the baseline for a blank row.
        if (row % 12 == 11)
        {
            continue;  // paragraph break
        }
        const auto& ink = row == 0 ? heading : black;
        std::uint32_t x = kMargin + (row % 12 == 0 ? 120 : 0);
        // 4560 for a full row and 2760 for the short one that closes a paragraph.
        const std::uint32_t end = kWidth - kMargin - (row % 12 == 10 ? 1800 : 0);
        // The widest advance is 51, so 60 free pixels always hold one more mark. The inner loop
        // repeats the test because a word may reach the end before its last letter.
        while (x + 60 < end)
        {
            const std::uint32_t letters = 2 + random.below(8);
            for (std::uint32_t letter = 0; letter < letters && x + 60 < end; ++letter)
            {
                const std::uint32_t advance = 30 + random.below(22);
                const std::uint32_t shape = random.below(5);
                const std::uint32_t top = baseline - kXHeight - (shape == 1 ? 26 : 0);
                const std::uint32_t height = kXHeight + (shape == 1 ? 26 : 0) + (shape == 2 ? 20 : 0);
                put_ink(page, x, top, kStem, height, ink);  // stem
                if (shape == 0 || shape == 3)
                {
                    put_ink(page, x, baseline - kXHeight, advance - 8, 6, ink);  // bowl: top, bottom, right side
                    put_ink(page, x, baseline - 6, advance - 8, 6, ink);
                    // With an advance of 30 the right side covers x + 15 to x + 21, which leaves 8
                    // blank pixels before the next mark.
                    put_ink(page, x + advance - 8 - kStem, baseline - kXHeight, kStem, kXHeight, ink);
                }
                else if (shape == 4)
                {
                    put_ink(page, x, baseline - kXHeight / 2, advance - 10, 6, ink);  // bar
                }
                x += advance;
            }
            x += 28;  // word gap
        }
    }
    return page;
}

// A picture: smooth gradients in every channel with a little noise, as a photograph would give.
std::vector<std::uint8_t> picture_page()
{
    std::vector<std::uint8_t> page(std::size_t{kLineBytes} * kHeight);
    Random random{987654321};
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        for (std::uint32_t x = 0; x < kWidth; ++x)
        {
            std::uint8_t* pixel = &page[(std::size_t{y} * kWidth + x) * kBytesPerPixel];
            // One draw serves all four channels, each taking its own bits, so their noise differs
            // without four calls.
            const std::uint32_t noise = random.next();
            pixel[0] = static_cast<std::uint8_t>(x * 255 / kWidth + (noise & 3));
            pixel[1] = static_cast<std::uint8_t>(y * 255 / kHeight + ((noise >> 2) & 3));
            pixel[2] = static_cast<std::uint8_t>((x + y) * 255 / (kWidth + kHeight) + ((noise >> 4) & 3));
            // Steps every 16 pixels and starts again after 1024 along either axis; with the noise
            // bit it is at most 64.
            pixel[3] = static_cast<std::uint8_t>(((x / 16 + y / 16) % 64) + ((noise >> 6) & 1));
        }
    }
    return page;
}

// Codes the whole page once per iteration, building the encoder and its streams anew so that no
// state carries over. Their construction is therefore timed as well.
void encode_page(benchmark::State& state, const std::vector<std::uint8_t>& page)
{
    std::uint64_t encoded = 0;
    for (auto _ : state)
    {
        // The buffers are declared before the streams, and the streams before the encoder, so each
        // outlives what points to it.
        std::array<CountingBuffer, Alla5ch::kStreamCount> buffers;
        std::ostream s0(buffers.data());
        std::ostream s1(&buffers[1]);
        std::ostream s2(&buffers[2]);
        std::ostream s3(&buffers[3]);
        std::ostream s4(&buffers[4]);
        std::array<std::ostream*, Alla5ch::kStreamCount> streams = {&s0, &s1, &s2, &s3, &s4};
        Alla5ch encoder(ImageType::Cmyk, kWidth, kHeight, streams.data());
        for (std::uint32_t y = 0; y < kHeight; ++y)
        {
            encoder.SetLineData(&page[std::size_t{y} * kLineBytes], kLineBytes, 0);
            encoder.EncodeLine();
        }
        encoder.EndEncode();
        encoded = encoder.GetEncodedSize();
        benchmark::DoNotOptimize(encoded);
    }
    // Every iteration codes the same page, so the size from the last one stands for all. The
    // throughput below counts page bytes, not coded bytes.
    state.counters["encoded_bytes"] = static_cast<double>(encoded);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}

// The page is built on first use and kept, since the library may call a benchmark function several
// times. The call comes before the timed loop, so drawing isn't measured.
const std::vector<std::uint8_t>& text()
{
    static const std::vector<std::uint8_t> page = text_page();
    return page;
}

const std::vector<std::uint8_t>& picture()
{
    static const std::vector<std::uint8_t> page = picture_page();
    return page;
}

void TextEncodeOurs(benchmark::State& state)
{
    encode_page(state, text());
}

void TextEncodePeer(benchmark::State& state)
{
    const std::vector<std::uint8_t>& page = text();
    // Filling the copy touches its memory before timing starts, so the loop measures the copying
    // and not the first page faults.
    std::vector<std::uint8_t> copy(page.size(), 1);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), page.data(), page.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}

void PictureEncode(benchmark::State& state)
{
    encode_page(state, picture());
}

BENCHMARK(TextEncodeOurs)->Name("text-cmyk-encode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TextEncodePeer)->Name("text-cmyk-encode/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(PictureEncode)->Name("picture-cmyk-encode")->Unit(benchmark::kMillisecond);

}  // namespace

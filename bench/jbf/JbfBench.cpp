// JBIG encoding of whole 600 dpi A4 pages, ours against libjbig with the same options: one layer, one plane,
// three-line template without AT moves, no typical or deterministic prediction, one stripe per page.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "SyntheticPages.h"
#include "jbf/JbfEncoder.h"

// jbig.h is a C header, so its functions need C linkage here for the linker to find the library's
// unmangled names.
extern "C"
{
#include <jbig.h>
}

namespace
{

using bench::jbf::BilevelPage;

// A4 at 600 dots an inch, to the pixel. The width is a multiple of 8, so a line fills 620 whole
// bytes and leaves no padding bits for the two encoders to treat differently.
constexpr std::uint32_t kA4Width600Dpi = 4960;
constexpr std::uint32_t kA4Height600Dpi = 7016;
constexpr std::uint32_t kTextSeed = 1;

// The function-local static builds the page on the first call and keeps it, so both cases of a
// pair encode the same bits. The call is an argument of Ours or Peer, so the drawing is done
// before the timed loop starts.
const BilevelPage& TextPage()
{
    static const BilevelPage page = bench::jbf::MakeTextPage(kA4Width600Dpi, kA4Height600Dpi, kTextSeed);
    return page;
}

const BilevelPage& PicturePage()
{
    static const BilevelPage page = bench::jbf::MakePicturePage(kA4Width600Dpi, kA4Height600Dpi);
    return page;
}

// Receives the code one byte at a time; user is the vector that EncodeOurs registers together with
// this handler.
void AppendByte(jbf::JbfEncodeContext*, int byte, void* user)
{
    static_cast<std::vector<std::uint8_t>*>(user)->push_back(static_cast<std::uint8_t>(byte));
}

void AppendBlock(unsigned char* start, std::size_t length, void* user)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    out->insert(out->end(), start, start + length);
}

// The return codes are OR-ed together and looked at once after the last line, which keeps branches
// out of the line loop. A failing step therefore does not stop the calls after it, and the
// combined value does not tell which one failed.
void EncodeOurs(const BilevelPage& page, jbf::JbfEncodeContext& context, std::vector<std::uint8_t>& out)
{
    std::uint32_t result = jbf::jbfEncodeInit(&context, jbf::kJbfModeDefault, jbf::kJbfInterfaceVersion,
                                              jbf::kJbfInterfaceRevision, sizeof(context));
    result |= jbf::jbfSetImageSize(&context, page.width, page.height);
    // One stripe as tall as the page; this must stay equal to the stripe height given to
    // jbg_enc_options in EncodePeer, or the byte comparison in Ours fails.
    result |= jbf::jbfSetStripeHeight(&context, page.height);
    result |= jbf::jbfEncodeSetOutputHandler(&context, AppendByte, &out);
    result |= jbf::jbfEncodeWriteHeader(&context);
    result |= jbf::jbfEncodeStart(&context);
    for (std::uint32_t y = 0; y < page.height; ++y)
    {
        result |= jbf::jbfEncodeLine(&context, page.Line(y));
    }
    if (result != jbf::kJbfOk)
    {
        throw std::runtime_error("encoding failed");
    }
}

void EncodePeer(const BilevelPage& page, std::vector<std::uint8_t>& out)
{
    // libjbig reads the planes through a non-const pointer but does not write them.
    unsigned char* planes[] = {const_cast<unsigned char*>(page.bits.data())};
    jbg_enc_state state{};
    jbg_enc_init(&state, page.width, page.height, 1, planes, AppendBlock, &out);
    jbg_enc_layers(&state, 0);
    // Runs after jbg_enc_init because it replaces the defaults set there. The arguments are the
    // stripe order, the option flags, the lines per stripe and the two AT offset limits; zero
    // flags switch off the prediction modes that libjbig turns on by default.
    jbg_enc_options(&state, 0, 0, page.height, 0, 0);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
}

void Ours(benchmark::State& state, const BilevelPage& page)
{
    // One context on the heap serves all iterations, so its allocation is not timed; EncodeOurs
    // initialises it afresh for each page.
    auto context = std::make_unique<jbf::JbfEncodeContext>();
    std::vector<std::uint8_t> out;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so after the first iteration the output no longer
        // pays for growth.
        out.clear();
        EncodeOurs(page, *context, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    // Items are pixels: 4960 * 7016 = 34,799,360 for each iteration.
    state.SetItemsProcessed(state.iterations() * page.width * page.height);
    // Same options, same standard: the two entities must be the same bytes, or the race is not a fair one.
    std::vector<std::uint8_t> peer;
    // The reference encoding is made after the timed loop, so it costs the result nothing; out
    // still holds the entity of the last iteration.
    EncodePeer(page, peer);
    if (peer != out)
    {
        state.SkipWithError("the entity differs from libjbig's");
    }
}

void Peer(benchmark::State& state, const BilevelPage& page)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state)
    {
        out.clear();
        EncodePeer(page, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetItemsProcessed(state.iterations() * page.width * page.height);
}

void TextOurs(benchmark::State& state)
{
    Ours(state, TextPage());
}
void TextPeer(benchmark::State& state)
{
    Peer(state, TextPage());
}
void PictureOurs(benchmark::State& state)
{
    Ours(state, PicturePage());
}
void PicturePeer(benchmark::State& state)
{
    Peer(state, PicturePage());
}

}  // namespace

BENCHMARK(TextOurs)->Name("text-jbig/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TextPeer)->Name("text-jbig/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(PictureOurs)->Name("picture-jbig/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PicturePeer)->Name("picture-jbig/peer")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

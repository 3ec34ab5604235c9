// The back end over the line codec, and the re-coder running on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestPages.h"
#include "jako/AllaBackEnd.h"
#include "jako/Jako.h"
#include "jako/JakoBackEnd.h"

namespace jako::test
{
namespace
{

// One band covers the whole page, so a single pass handles all of it. The mode must fit how the
// streams were coded. The result is null when construction fails, which callers have to check.
ContextPtr MakeContext(int width, int height, const Planes& coded, std::int32_t mode = kJakoModeSeparateStreams)
{
    ContextPtr context(Jako_construct(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4,
                                      static_cast<std::uint32_t>(TotalSize(coded)), mode));
    if (context)
    {
        Jako_set_band_lines(context.get(), height);
    }
    return context;
}

// --- the decoder handle on its own

struct DecoderDeleter
{
    // The handle is a plain void pointer, so it can only be destroyed through the back end's own
    // table. A unique_ptr does not call this for null.
    void operator()(void* handle) const { AllaBackEnd(kJakoModeSeparateStreams)->destroy_decoder(handle); }
};

TEST(JakoAllaBackEndTest, DecoderReadsThePageEncodersStreamsExactly)
{
    // Bare paper and solid ink are the two values that a wrong fill byte confuses.
    const int width = 45;
    const int height = 21;
    for (const auto& page : {DotsOnPaper(width, height), NoisyPage(width, height, 30, 11), Checkerboard(width, height)})
    {
        const Planes coded = EncodePage(page, width, height);
        const JakoBackEnd& b = *AllaBackEnd(kJakoModeSeparateStreams);
        std::unique_ptr<void, DecoderDeleter> decoder(b.create_decoder(0, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(decoder);
        // Geometry and band height are set before begin_band; with the band as high as the page,
        // one band decodes it all.
        b.set_decoder_geometry(decoder.get(), width, height, 32);
        b.set_decoder_band_lines(decoder.get(), height);
        // The decoder pulls its input through these while lines are decoded, so both arrays must
        // live until end_band.
        PlaneReader readers[kPlaneStreams];
        void* users[kPlaneStreams];
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            readers[k].data = &coded[k];
            users[k] = &readers[k];
        }
        ASSERT_EQ(b.begin_band(decoder.get(), PlaneReader::Read, users), 0);
        std::vector<std::uint8_t> decoded(page.size());
        for (int y = 0; y < height; ++y)
        {
            std::uint8_t* line = decoded.data() + static_cast<std::size_t>(y) * width * kCmykBytes;
            // The first line has a call of its own, which takes no third argument.
            ASSERT_EQ(y == 0 ? b.decode_first_line(decoder.get(), line) : b.decode_line(decoder.get(), line, nullptr),
                      0);
        }
        EXPECT_EQ(b.end_band(decoder.get()), 0);
        EXPECT_EQ(decoded, page);
        // Bytes decoded plus bytes read ahead on streams 0 to 4 must give all the bytes handed
        // over, so none is lost or counted twice. The counts are still readable after end_band.
        // The five terms are written out and do not follow kPlaneStreams.
        EXPECT_EQ(b.decoder_bytes(decoder.get()) + b.decoder_stream_readahead(decoder.get(), 0) +
                      b.decoder_stream_readahead(decoder.get(), 1) + b.decoder_stream_readahead(decoder.get(), 2) +
                      b.decoder_stream_readahead(decoder.get(), 3) + b.decoder_stream_readahead(decoder.get(), 4),
                  TotalSize(coded));
    }
}

TEST(JakoAllaBackEndTest, DecoderBandsAndAnEndOfImageInsideTheBand)
{
    const JakoBackEnd& b = *AllaBackEnd(kJakoModeSeparateStreams);
    std::unique_ptr<void, DecoderDeleter> decoder(b.create_decoder(0, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(decoder);
    // Height 130 in bands of 60: 60, 60 and 10 lines.
    b.set_decoder_geometry(decoder.get(), 12, 130, 32);
    b.set_decoder_band_lines(decoder.get(), 60);
    // The same 10 coded lines serve each band: too few for the bands of 60, exactly enough for the
    // last one.
    const Planes coded = EncodePage(NoisyPage(12, 10, 30, 12), 12, 10);
    std::vector<std::int32_t> bands;
    for (int band = 0; band < 3; ++band)
    {
        // New readers for each band, so that the streams are delivered from their start again.
        PlaneReader readers[kPlaneStreams];
        void* users[kPlaneStreams];
        for (int k = 0; k < kPlaneStreams; ++k)
        {
            readers[k].data = &coded[k];
            users[k] = &readers[k];
        }
        ASSERT_EQ(b.begin_band(decoder.get(), PlaneReader::Read, users), 0);
        // Every band starts its counts again.
        EXPECT_EQ(b.decoder_bytes(decoder.get()), 0u);
        // Asked inside the band, as the answer changes from band to band: 130 - 60 - 60 leaves 10
        // for the third.
        bands.push_back(b.band_lines(decoder.get()));
        std::vector<std::uint8_t> line(std::size_t{12} * kCmykBytes);
        // The coded image has 10 lines: the eleventh meets its end, and the failure stays.
        for (int y = 0; y < 10; ++y)
        {
            ASSERT_EQ(b.decode_line(decoder.get(), line.data(), nullptr), 0);
        }
        EXPECT_EQ(b.decode_line(decoder.get(), line.data(), nullptr), -3);
        EXPECT_EQ(b.decode_line(decoder.get(), line.data(), nullptr), -3);
        // The failed lines also show in the result of end_band, yet the next begin_band must
        // return 0: a failure does not outlast its band.
        EXPECT_EQ(b.end_band(decoder.get()), -2);
    }
    EXPECT_EQ(bands, (std::vector<std::int32_t>{60, 60, 10}));
}

TEST(JakoAllaBackEndTest, FourReferenceEncoderCodesWithoutTheFifth)
{
    const JakoBackEnd& b = *AllaBackEnd(kJakoModeSeparateStreams);
    const int width = 30;
    const int height = 9;
    const auto page = NoisyPage(width, height, 3, 13);
    void* encoder = b.create_encoder(width, height, 32, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(encoder, nullptr);
    Planes planes;
    // One user pointer per stream, in stream order, so that AppendPlane collects each stream in
    // its own plane.
    void* users[kPlaneStreams] = {planes.data(), &planes[1], &planes[2], &planes[3], &planes[4]};
    ASSERT_EQ(b.start_encoder(encoder, AppendPlane, users, height, nullptr), 0);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* line = page.data() + static_cast<std::size_t>(y) * width * kCmykBytes;
        ASSERT_EQ(y == 0 ? b.encode_first_line(encoder, line) : b.encode_line(encoder, line, nullptr), 0);
    }
    EXPECT_EQ(b.end_encoder(encoder), 0);
    // The count is taken once end_encoder has finished the streams and before the handle is
    // destroyed.
    EXPECT_EQ(b.encoder_bytes(encoder), TotalSize(planes));
    b.destroy_encoder(encoder);
    // The flags ask for separate streams without the fifth reference, to match how this encoder
    // codes.
    EXPECT_EQ(DecodePage(planes, width, height, true, false), page);
}

// --- the re-coder on the line codec

TEST(JakoAllaBackEndTest, IsolatedBlackDotsSurviveAFirstLevelRecoding)
{
    const int width = 60;
    const int height = 30;
    const auto page = DotsOnPaper(width, height);
    const Planes coded = EncodePage(page, width, height);
    auto context = MakeContext(width, height, coded);
    ASSERT_TRUE(context);
    Jako_threshold(context.get(), kJakoLevelThresholds[0]);
    PassRunner recoder(coded);
    ASSERT_EQ(recoder.Pass(context.get()), kJakoOk);
    // Exact although the pass may alter blocks: paper at 0 and ink at 255 lie further apart than
    // the threshold, so a block with both keeps two colours, and the mean of equal values is that
    // value.
    EXPECT_EQ(DecodePage(recoder.output, width, height), page);
}

TEST(JakoAllaBackEndTest, SingleStreamModeUsesStreamZeroAlone)
{
    const int width = 48;
    const int height = 24;
    const auto page = NoisyPage(width, height, 12, 14);
    const Planes coded = EncodeWith(page, width, height, false, true);
    // Makes sure the input really is in one stream; otherwise the checks on streams 1 and up would
    // prove little.
    ASSERT_TRUE(coded[1].empty());
    auto context = MakeContext(width, height, coded, kJakoModeSingleStream);
    ASSERT_TRUE(context);
    Jako_threshold(context.get(), kJakoLevelThresholds[0]);
    PassRunner recoder(coded);
    ASSERT_EQ(recoder.Pass(context.get()), kJakoOk);
    // The unused streams must be neither read nor written, not merely end up without effect.
    for (int k = 1; k < kPlaneStreams; ++k)
    {
        EXPECT_EQ(recoder.Reads(k), 0u);
        EXPECT_TRUE(recoder.output[k].empty());
    }
    EXPECT_EQ(Jako_get_input_consumed1(context.get()), 0);
    const auto decoded = DecodePage(recoder.output, width, height, false);
    ASSERT_EQ(decoded.size(), page.size());
    // Threshold 32 flattens the noise: no value moves by more than the threshold.
    EXPECT_LE(Compare(decoded, page).largest, 32);
}

TEST(JakoAllaBackEndTest, DamagedStreamsEndThePassWithADecoderFailure)
{
    const int width = 60;
    const int height = 30;
    const Planes good = EncodePage(NoisyPage(width, height, 30, 15), width, height);
    // The sizes come from the intact streams, and resize only cuts if keep is below the stream's
    // size. The page must therefore be noisy enough to give stream 2 more than 10 bytes and stream
    // 3 at least one, or size() - 1 would wrap.
    const struct
    {
        const char* what;
        int stream;
        std::size_t keep;  // bytes kept of that stream
    } kTruncations[] = {{"no runs", 0, 0},
                        {"half the runs", 0, good[0].size() / 2},
                        {"few literals", 2, 10},
                        {"one literal byte short", 3, good[3].size() - 1}};
    for (const auto& t : kTruncations)
    {
        SCOPED_TRACE(t.what);
        Planes damaged = good;
        damaged[t.stream].resize(t.keep);
        // The context is told the size of the intact streams, so the cut shows only when the
        // decoder runs out of input.
        auto context = MakeContext(width, height, good);
        ASSERT_TRUE(context);
        Jako_threshold(context.get(), kJakoLevelThresholds[0]);
        PassRunner recoder(damaged);
        EXPECT_EQ(recoder.Pass(context.get()), kJakoDecoderFailed);
        // The context must keep the same status that the pass returned.
        EXPECT_EQ(Jako_get_status(context.get()), kJakoDecoderFailed);
    }
    // Flipped bytes may decode to another page or fail; either way the pass ends and touches nothing it should not.
    for (std::size_t at = 0; at < good[0].size(); at += 7)
    {
        SCOPED_TRACE(at);
        Planes damaged = good;
        // XOR with a value other than 0 always changes the byte, so each round really damages the
        // stream.
        damaged[0][at] = static_cast<char>(damaged[0][at] ^ 0x5A);
        // The remainder keeps the index inside stream 2, which may be shorter than stream 0:
        // position 70 in a stream of 50 bytes hits byte 20.
        damaged[2][at % damaged[2].size()] ^= static_cast<char>(0xA5);
        auto context = MakeContext(width, height, good);
        ASSERT_TRUE(context);
        Jako_threshold(context.get(), kJakoLevelThresholds[0]);
        PassRunner recoder(damaged);
        const std::int32_t status = recoder.Pass(context.get());
        EXPECT_TRUE(status == kJakoOk || status == kJakoDecoderFailed || status == kJakoOverBudget) << status;
    }
}

// --- memory: the caller's allocator sees everything, and the estimate covers it

struct CountingAllocator
{
    // Size of each block not yet released, by address; Release is given only the pointer and looks
    // the size up here.
    std::map<void*, std::size_t> live;
    std::size_t bytes = 0;
    std::size_t peak = 0;
    int allocations = 0;
    int failAt = -1;  // the allocation that is refused, counted from 0

    static void* Allocate(std::size_t size, void* user)
    {
        auto& a = *static_cast<CountingAllocator*>(user);
        // Compares the number this call had before counting it: failAt 0 refuses the first call,
        // and -1 matches none. The refused call is counted too.
        if (a.allocations++ == a.failAt)
        {
            return nullptr;
        }
        void* memory = std::malloc(size);
        a.live[memory] = size;
        a.bytes += size;
        a.peak = std::max(a.peak, a.bytes);
        return memory;
    }

    static void Release(void* memory, void* user)
    {
        auto& a = *static_cast<CountingAllocator*>(user);
        const auto found = a.live.find(memory);
        // A pointer that was never handed out, or was released before, fails the test here and
        // does not reach free.
        ASSERT_NE(found, a.live.end());
        // The size has to be read before erase, which invalidates the iterator.
        a.bytes -= found->second;
        a.live.erase(found);
        std::free(memory);
    }
};

// Constructs, runs one pass at level 0 and destructs; the status of the pass, or 1 when construction failed.
std::int32_t RunWithAllocator(CountingAllocator& allocator, int width, int height, const Planes& coded)
{
    JakoContext* context =
        Jako_construct_with_allocator(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4,
                                      static_cast<std::uint32_t>(TotalSize(coded)), kJakoModeSeparateStreams,
                                      CountingAllocator::Allocate, &allocator, CountingAllocator::Release, &allocator);
    if (context == nullptr)
    {
        // Callers only compare the result with kJakoOk, so this value has to differ from it.
        return 1;
    }
    Jako_set_band_lines(context, height);
    Jako_set_ratio(context, 1.0, 1.0);
    Jako_threshold(context, kJakoLevelThresholds[0]);
    // The runner is not given the allocator, so its own buffers do not count towards the peak.
    PassRunner recoder(coded);
    const std::int32_t status = recoder.Pass(context);
    // Destructed before returning, on failed passes too, so that the caller can expect an empty
    // live map.
    Jako_destruct(context);
    return status;
}

TEST(JakoAllaBackEndTest, CallersAllocatorServesEverythingWithinTheEstimate)
{
    const int width = 150;
    const int height = 30;
    const Planes coded = EncodePage(NoisyPage(width, height, 20, 16), width, height);
    CountingAllocator allocator;
    ASSERT_EQ(RunWithAllocator(allocator, width, height, coded), kJakoOk);
    EXPECT_TRUE(allocator.live.empty());
    // Shows that the allocator was really used; a peak of 0 would pass the next check without
    // proving anything.
    EXPECT_GT(allocator.allocations, 10);
    // The estimate takes no height, so the peak has to stay within a bound set by width and mode.
    EXPECT_LE(allocator.peak, Jako_estimate_size(width, 4, kJakoModeSeparateStreams));
    EXPECT_EQ(Jako_estimate_size(width, 4, 0), 0u);

    // Refusing any one allocation fails construction or the pass, and leaks nothing.
    const int total = allocator.allocations;
    // Up to the refused call a run repeats the successful one, so each index below total is
    // reached. A new allocator per round starts the count at 0 again.
    for (int failAt = 0; failAt < total; ++failAt)
    {
        SCOPED_TRACE(failAt);
        CountingAllocator failing;
        failing.failAt = failAt;
        const std::int32_t status = RunWithAllocator(failing, width, height, coded);
        EXPECT_NE(status, kJakoOk);
        EXPECT_TRUE(failing.live.empty());
    }
}

}  // namespace
}  // namespace jako::test

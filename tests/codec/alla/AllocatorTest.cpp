/*
 * Verifies that the codec takes its memory through the caller's AllocatorRecord, gives it all
 * back, and fails cleanly when a request is refused. A Ledger sits behind the record's user
 * pointers and counts in the two callbacks, and the tests compare its totals with the memory
 * estimates and with each other. Coders live in inner scopes so that their destructors have run
 * before allocations and releases are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CodecHarness.h"
#include "alla/MemoryEstimate.h"

namespace alla::testing
{
namespace
{

// Counts what the codec takes and gives back, and can refuse the n-th request.
struct Ledger
{
    int allocations = 0;
    int releases = 0;
    // Sum of all sizes ever granted; releases do not lower it, so it can be compared with an
    // estimate while the coder is alive.
    std::size_t bytes = 0;
    // Compared with the number of granted requests, so 0 refuses the very first one. The default
    // of -1 never matches because that number starts at 0 and only grows.
    int failAt = -1;
};

void* ledger_allocate(std::size_t bytes, void* user)
{
    auto* ledger = static_cast<Ledger*>(user);
    // A refused request is not counted, so allocations and releases can still balance when a coder
    // fails.
    if (ledger->allocations == ledger->failAt)
    {
        ++ledger->failAt;  // refuse once; later requests succeed again
        return nullptr;
    }
    ++ledger->allocations;
    ledger->bytes += bytes;
    return std::malloc(bytes);
}

void ledger_release(void* pointer, void* user)
{
    // The call is counted even for a null pointer, so a coder that released something it never
    // received would upset the balance.
    ++static_cast<Ledger*>(user)->releases;
    std::free(pointer);
}

AllocatorRecord record_for(Ledger& ledger)
{
    // Both callbacks get the address of the same ledger, which therefore has to outlive the record
    // and each coder using it.
    return AllocatorRecord{ledger_allocate, &ledger, ledger_release, &ledger};
}

TEST(CallerAllocator, EverythingIsTakenAndGivenBackThroughTheRecordAndMatchesTheEstimate)
{
    for (const bool separate : {false, true})
    {
        Ledger encoderLedger;
        Ledger decoderLedger;
        const AllocatorRecord encoderRecord = record_for(encoderLedger);
        const AllocatorRecord decoderRecord = record_for(decoderLedger);
        Info info = page_info(333, 4, true);
        // Replaces the setting page_info made, so both stream layouts are measured with otherwise
        // equal parameters.
        info.separate_streams = separate ? 1 : 0;
        const Image image = make_image(333 * 4, 4,
                                       [](std::uint32_t x, std::uint32_t y)
                                       { return static_cast<std::uint8_t>((x * 7 + y * 13) % 23); });
        Streams streams;
        {
            info.set_allocator(&encoderRecord);
            // The object itself is placed through the record as well, which is why the byte total
            // can equal the estimate exactly.
            auto encoder = Owned<CoreEnc>::make(&encoderRecord, info);
            ASSERT_TRUE(encoder && encoder->ok());
            EXPECT_EQ(encoderLedger.bytes, estimate_encoder_memory(333, 32, 0, true, false, separate, 1));
            // Raising the last argument from 1 to 16 may add to the estimate but must never bring
            // it below what was really taken.
            EXPECT_GE(estimate_encoder_memory(333, 32, 0, true, false, separate, 16), encoderLedger.bytes);
        }
        EXPECT_EQ(encoderLedger.allocations, encoderLedger.releases);
        {
            info.set_allocator(&decoderRecord);
            auto decoder = Owned<CoreDec>::make(&decoderRecord, info);
            ASSERT_TRUE(decoder && decoder->ok());
            EXPECT_EQ(decoderLedger.bytes, estimate_decoder_memory(333, 32, 0, true, false, separate, 1));
        }
        EXPECT_EQ(decoderLedger.allocations, decoderLedger.releases);

        // A text marker's buffer comes from the record too: the decoder's own objects (it is on the heap here,
        // one allocation fewer than above) and the text.
        Ledger textLedger;
        const AllocatorRecord textRecord = record_for(textLedger);
        info.set_allocator(&textRecord);
        info.set_tables(1, 1, 6);
        {
            Encoding encoding(info);
            encoding.encoder().insert_marker(kMarkerText, "hello");
            for (std::uint32_t y = 0; y < 4; ++y)
            {
                encoding.encode(image.line(y));
            }
            encoding.encoder().terminate(kMarkerEndOfImage, false);
            streams = encoding.streams();
        }
        const int decoderOwn = decoderLedger.allocations;
        // The encoder used the same ledger, so its count is noted here and subtracted to leave the
        // decoder's share.
        const int beforeDecoding = textLedger.allocations;
        {
            Decoding decoding(info, streams);
            ASSERT_TRUE(decoding.decode_all(4));
            EXPECT_EQ(decoding.sink().bytes, image.bytes);
        }
        // Minus one for the decoder object, which Decoding creates with make_unique outside the
        // record, and plus one for the buffer holding "hello".
        EXPECT_EQ(textLedger.allocations - beforeDecoding, decoderOwn - 1 + 1);
        EXPECT_EQ(textLedger.allocations, textLedger.releases);
    }
}

TEST(CallerAllocator, EveryRefusedAllocationFailsTheCoderWithoutLeaking)
{
    Ledger count;
    const AllocatorRecord counting = record_for(count);
    Info info = page_info(64, 4, true);
    info.set_allocator(&counting);
    {
        CoreEnc encoder(info);
        CoreDec decoder(info);
    }
    // A dry run with nothing refused tells how many requests the two coders make together; the
    // loop then refuses at each of these positions in turn.
    const int needed = count.allocations;
    ASSERT_GT(needed, 10);
    for (int failAt = 0; failAt < needed; ++failAt)
    {
        Ledger ledger;
        ledger.failAt = failAt;
        const AllocatorRecord record = record_for(ledger);
        ErrorRecord errors;
        Info failing = info;
        failing.set_allocator(&record);
        failing.set_error_record(&errors);
        {
            CoreEnc encoder(failing);
            CoreDec decoder(failing);
            // Depending on the position, the refusal hits the encoder or the decoder, so the
            // checks ask only that at least one of them has failed.
            EXPECT_FALSE(encoder.ok() && decoder.ok()) << failAt;
            EXPECT_FALSE(errors.ok()) << failAt;
            const std::int32_t code = errors.code();
            EXPECT_TRUE(code == 160 || code == 46 || code == 130 || code == 35) << failAt << " gave " << code;
            // A coder that failed to build must answer with -1 when used, not touch the buffers it
            // lacks. The decoder is called only if the encoder did not already return -1.
            EXPECT_EQ(encoder.encode_line() == -1 || decoder.decode_line() == -1, true) << failAt;
        }
        EXPECT_EQ(ledger.allocations, ledger.releases) << failAt;
    }
}

TEST(MemoryEstimates, GrowWithTheLineAndRefuseBadParameters)
{
    EXPECT_LT(estimate_encoder_memory(100, 8, 0, false, false, false, 4),
              estimate_encoder_memory(1000, 8, 0, false, false, false, 4));
    EXPECT_LT(estimate_decoder_memory(100, 32, 0, false, false, false, 4),
              estimate_decoder_memory(100, 32, 0, false, false, true, 4));
    // Three components are held in four bytes by the encoder, as three by the decoder.
    EXPECT_GT(estimate_encoder_memory(1000, 24, 0, false, false, false, 1) -
                  estimate_encoder_memory(1000, 8, 0, false, false, false, 1),
              estimate_decoder_memory(1000, 24, 0, false, false, false, 1) -
                  estimate_decoder_memory(1000, 8, 0, false, false, false, 1));
    // Refused parameters yield an estimate of 0 rather than an exception, so a caller has to test
    // for 0 before using the number.
    EXPECT_EQ(estimate_encoder_memory(100, 12, 0, true, false, false, 4), 0u);
}

}  // namespace
}  // namespace alla::testing

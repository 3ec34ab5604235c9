// The line decoder over code streams from outside, with the parameter records that the driver and the re-coder
// use and a few neighbours of them.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "AllaDecoderEntry.h"
#include "FuzzEntries.h"
#include "FuzzInput.h"
#include "alla/CoreDec.h"
#include "alla/CoreEnc.h"
#include "alla/Info.h"

namespace fuzz
{
namespace
{

// Small images keep an input quick; the streams, not the size, are what is under test.
constexpr std::uint32_t kWidths = 64;
constexpr std::uint32_t kHeights = 16;
// Four entries, so that the two flag bits that pick one cannot index past the end: flags 0x04
// gives index 2, which is 24 bits. The reference sets below have four rows for the same reason.
constexpr std::uint32_t kImageBits[] = {32, 8, 24, 16};
constexpr std::int32_t kReferenceSets[][alla::kReferenceCount] = {
    {alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
     alla::kReferenceAboveRight2},  // four-byte pages, and the re-coder
    {alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
     alla::kReferenceNone},  // the re-coder without its fifth reference
    {alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
     8},  // one-byte pages
    {alla::kReferenceRuc, alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft,
     alla::kReferenceAboveRight},
};

// The read state of one code stream. It borrows the string, which must outlive the decoder's
// reads, and position never exceeds the string's size, so the subtraction in ReadStream cannot
// wrap.
struct StreamReader
{
    const std::string* bytes = nullptr;
    std::size_t position = 0;
    std::size_t limit = 0;
};

// Hands over the smallest of what is asked, what is left and the limit. With 10 bytes left, a
// count of 8 and a limit of 3, three bytes go out; at the stream's end the answer is 0.
std::int32_t ReadStream(std::uint8_t* destination, std::int32_t count, void* user)
{
    auto& reader = *static_cast<StreamReader*>(user);
    // Tested before the cast to size_t, which would turn -1 into a huge count.
    FuzzCheck(count >= 0, "the decoder asks for a count of bytes that is not negative");
    std::size_t n = std::min(static_cast<std::size_t>(count), reader.bytes->size() - reader.position);
    if (reader.limit != 0)
    {
        n = std::min(n, reader.limit);
    }
    std::copy_n(reader.bytes->data() + reader.position, n, destination);
    reader.position += n;
    return static_cast<std::int32_t>(n);
}

// Gathers decoded lines end to end. DecodeImage fills in lineBytes and height before the first
// line arrives, since TakeLine measures every line against them.
struct LineSink
{
    std::uint32_t lineBytes = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> image;
};

std::int32_t TakeLine(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto& sink = *static_cast<LineSink*>(user);
    FuzzCheck(count >= 0 && static_cast<std::uint32_t>(count) == sink.lineBytes,
              "every decoded line is one line of the image");
    // Tested before the insert, so image never grows beyond lineBytes * height: each accepted line
    // adds exactly lineBytes.
    FuzzCheck(sink.image.size() < std::size_t{sink.lineBytes} * sink.height, "no line is decoded past the height");
    sink.image.insert(sink.image.end(), source, source + count);
    return count;
}

struct LineSource
{
    const std::uint8_t* line = nullptr;
};

std::int32_t CopyLine(std::uint8_t* destination, std::int32_t count, void* user)
{
    std::memcpy(destination, static_cast<LineSource*>(user)->line, static_cast<std::size_t>(count));
    return count;
}

std::int32_t AppendCode(const std::uint8_t* source, std::int32_t count, void* user)
{
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(source), static_cast<std::size_t>(count));
    return count;
}

// Codes the image line by line. The Info is taken by value, so the callbacks and the error record,
// which point at locals here, never reach the caller's copy.
CodeStreams Encode(alla::Info info, const std::vector<std::uint8_t>& image, std::uint32_t lineBytes)
{
    CodeStreams streams;
    LineSource source;
    void* in[kCodeStreams] = {&source};
    // Slot k writes to string k, the order in which DecodeImage hands the streams back in.
    void* out[kCodeStreams] = {streams.data(), &streams[1], &streams[2], &streams[3], &streams[4]};
    info.set_callbacks(CopyLine, in, AppendCode, out);
    alla::ErrorRecord errors;
    info.set_error_record(&errors);
    const auto encoder = std::make_unique<alla::CoreEnc>(info);
    FuzzCheck(encoder->ok(), "parameters that decode also encode");
    for (std::uint32_t y = 0; y < info.ihdr.height; ++y)
    {
        source.line = image.data() + std::size_t{y} * lineBytes;
        FuzzCheck(encoder->encode_line() >= 0, "a decoded line can be coded again");
    }
    FuzzCheck(encoder->terminate(alla::kMarkerEndOfImage, false) >= 0, "a coded image can be ended");
    return streams;
}

}  // namespace

// The order of the TakeByte calls is the header's layout, so they must not be rearranged. An empty
// input still gives a usable choice: a 1 x 1 image of 32 bits per pixel with tables 1, 1 and 5.
AllaDecoderParameters TakeAllaDecoderParameters(FuzzInput& input)
{
    AllaDecoderParameters parameters;
    // The modulo comes before the addition, so the width lies in 1 to 64: a byte of 63 gives 64,
    // and a byte of 64 wraps to 1.
    const std::uint32_t width = 1 + input.TakeByte() % kWidths;
    parameters.height = 1 + input.TakeByte() % kHeights;
    const std::uint8_t flags = input.TakeByte();
    const std::uint8_t tables = input.TakeByte();
    const std::uint8_t fill = input.TakeByte();
    parameters.readLimit = input.TakeByte();

    alla::Info& info = parameters.info;
    // Shifts bind tighter than the mask. For tables 0x0D, bit 0 gives run table 2, bits 1-2 hold 2
    // and give error table 3, and bit 3 gives marker table 6.
    info.set_tables(1 + (tables & 1), 1 + (tables >> 1 & 3), (tables & 8) != 0 ? 6 : 5);
    if ((flags & 1) != 0)
    {
        info.set_separate_streams();
    }
    info.set_image(width, parameters.height, kImageBits[flags >> 1 & 3]);
    info.set_fill(fill);
    info.set_references(kReferenceSets[flags >> 3 & 3]);
    info.set_differ(0);
    return parameters;
}

// The image is written on full success alone; after a false it still holds what the caller put in.
bool DecodeImage(alla::Info info, const CodeStreams& streams, std::size_t readLimit, std::vector<std::uint8_t>& image)
{
    std::array<StreamReader, kCodeStreams> readers;
    void* in[kCodeStreams];
    for (int k = 0; k < kCodeStreams; ++k)
    {
        readers[k] = {&streams[k], 0, readLimit};
        in[k] = &readers[k];
    }
    LineSink sink;
    void* out[kCodeStreams] = {&sink};
    info.set_callbacks(ReadStream, in, TakeLine, out);
    alla::ErrorRecord errors;
    info.set_error_record(&errors);
    const auto decoder = std::make_unique<alla::CoreDec>(info);
    if (!decoder->ok())
    {
        return false;
    }
    // Must be set before the first decode_line, as TakeLine would otherwise measure the line
    // against the initial 0.
    sink.lineBytes = decoder->info().input_line_bytes;
    sink.height = info.ihdr.height;
    for (std::uint32_t y = 0; y < info.ihdr.height; ++y)
    {
        // A result of 0 counts as a failure too, and ok() is asked even after a positive result.
        if (decoder->decode_line() <= 0 || !decoder->ok())
        {
            FuzzCheck(!errors.ok(), "a failed line leaves an error in the caller's record");
            return false;
        }
    }
    if (decoder->terminate() < 0)
    {
        return false;
    }
    FuzzCheck(sink.image.size() == std::size_t{sink.lineBytes} * sink.height, "a decoded image has all its lines");
    image = std::move(sink.image);
    return true;
}

Outcome AllaDecoder(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const AllaDecoderParameters parameters = TakeAllaDecoderParameters(input);
    const CodeStreams streams = TakeCodeStreams(input);

    std::vector<std::uint8_t> decoded;
    if (!DecodeImage(parameters.info, streams, parameters.readLimit, decoded))
    {
        return Outcome::Refused;
    }

    // Whatever the streams were, the image they gave is an image the codec must carry unchanged.
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(decoded.size() / parameters.height);
    const CodeStreams again = Encode(parameters.info, decoded, lineBytes);
    std::vector<std::uint8_t> redecoded;
    // The second pass runs without the read cap, so the size of the reads must not matter to the
    // pixels.
    FuzzCheck(DecodeImage(parameters.info, again, 0, redecoded), "an encoded image decodes");
    FuzzCheck(redecoded == decoded, "an encoded image decodes to itself");
    return Outcome::Accepted;
}

}  // namespace fuzz

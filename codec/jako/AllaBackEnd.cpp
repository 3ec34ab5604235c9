/*
 * Fits the alla line coder to the function table that jako uses for its back ends. A handle owns
 * the coder, its parameters, its error record and the allocator that the coder is built with. The
 * coder is built at the first BeginBand or StartEncoder and reused after that. Lines move through
 * callbacks: a line function stores the caller's pointer in the handle, runs the coder, and the
 * callback copies to or from that pointer. Two constant tables serve the single-stream and
 * separate-stream modes.
 */
#include "jako/AllaBackEnd.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "alla/Markers.h"
#include "alla/MemoryEstimate.h"
#include "jako/JakoBackEnd.h"

namespace jako
{
namespace
{

constexpr std::uint32_t kRunTable = 1;
constexpr std::uint32_t kErrorTable = 1;
constexpr std::uint32_t kMarkerTable = 5;
constexpr std::uint32_t kFourByteBits = 32;
constexpr std::uint8_t kFourByteFill = 0xFF;
constexpr std::uint8_t kOneByteFill = 0x00;
constexpr std::uint32_t kBitsPerByte = 8;
constexpr std::size_t kEstimateAlignment = 4;
constexpr std::uint32_t kNoTag = 0;
constexpr std::int32_t kFiveReferences[alla::kReferenceCount] = {alla::kReferenceLeft, alla::kReferenceAbove,
                                                                 alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
                                                                 alla::kReferenceAboveRight2};
// Same order as the five references, with the last slot switched off.
constexpr std::int32_t kFourReferences[alla::kReferenceCount] = {alla::kReferenceLeft, alla::kReferenceAbove,
                                                                 alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
                                                                 alla::kReferenceNone};
constexpr std::uint32_t kDifferLeft = 0;

constexpr std::int32_t kStartFailed = -1;
constexpr std::int32_t kCodingFailed = -2;
constexpr std::int32_t kLineFailed = -3;

JakoAllocator CallerAllocator(JakoAllocateFunction allocate, void* allocateUser, JakoReleaseFunction release,
                              void* releaseUser)
{
    return JakoAllocator{allocate, allocateUser, release, releaseUser};
}

// Shared by both handle types. The parameters are given addresses inside the handle, of its
// allocator and error record, so the handle must stay where it was created. Clearing comes before
// the setters, which would otherwise lose their values.
template <class Handle>
void SetCommonParameters(Handle& h, const JakoAllocator& caller, bool separateStreams)
{
    h.callerAllocator = caller;
    h.allocator.allocate = caller.allocate;
    h.allocator.allocate_user = caller.allocateUser;
    h.allocator.release = caller.release;
    h.allocator.release_user = caller.releaseUser;
    h.separateStreams = separateStreams;
    h.parameters.clear();
    h.errors.clear();
    h.parameters.set_tables(kRunTable, kErrorTable, kMarkerTable);
    h.parameters.set_allocator(&h.allocator);
    h.parameters.set_error_record(&h.errors);
    if (separateStreams)
    {
        h.parameters.set_separate_streams();
    }
}

// --- decoder

JakoDecoderHandle* AsDecoder(void* handle)
{
    return static_cast<JakoDecoderHandle*>(handle);
}

// The coder pointer is tested first because the last test dereferences it. The handle's record and
// the coder's own state must both be free of errors.
bool DecoderOk(const JakoDecoderHandle& h)
{
    return h.coder && h.errors.ok() && h.coder->ok();
}

// The codec asks for up to `count` bytes of one stream.
std::int32_t DecoderInput(std::uint8_t* destination, std::int32_t count, void* user)
{
    // The user pointer is a stream record, not the handle, because the byte count below is kept
    // per stream.
    auto* stream = static_cast<JakoStreamRecord*>(user);
    JakoDecoderHandle& h = *stream->handle;
    std::uint8_t* delivered = destination;
    // The callback may fill the buffer it is given or redirect the pointer to data of its own.
    std::int32_t got = h.read(&delivered, count, stream->user);
    // A callback that answers with its own buffer is copied from; one that claims more than asked is held to it.
    got = std::clamp(got, 0, count);
    if (delivered != destination && delivered != nullptr && got > 0)
    {
        // Uses memmove because the callback's own buffer may overlap the destination.
        std::memmove(destination, delivered, static_cast<std::size_t>(got));
    }
    // Counts the clamped number: a callback asked for 100 bytes that answers 150 adds 100, and a
    // negative answer adds 0. ReadPastEnd depends on this total.
    h.deliveredBytes[stream->index] += static_cast<std::uint32_t>(got);
    return got;
}

// Reports the full count as taken even when no destination is set or the copy was cut short, since
// a smaller answer would be recorded as an output error.
std::int32_t DecoderOutput(const std::uint8_t* source, std::int32_t count, void* user)
{
    JakoDecoderHandle& h = *static_cast<JakoDecoderHandle*>(user);
    // Bounds the copy to the caller's line: 100 pixels of 24 bits allow 300 bytes.
    const std::size_t lineBytes = static_cast<std::size_t>(h.width) * h.bitsPerPixel / kBitsPerByte;
    if (h.lineDestination != nullptr && count > 0)
    {
        std::memcpy(h.lineDestination, source, std::min(static_cast<std::size_t>(count), lineBytes));
    }
    return count;
}

// Sets up the handle but no coder, since the image size arrives later through SetDecoderGeometry.
// A failure gives null, with the handle already released.
template <bool Separate>
void* CreateDecoder(std::int32_t, JakoAllocateFunction allocate, void* allocateUser, JakoReleaseFunction release,
                    void* releaseUser)
{
    const JakoAllocator caller = CallerAllocator(allocate, allocateUser, release, releaseUser);
    JakoDecoderHandle* h = caller.Create<JakoDecoderHandle>();
    if (h == nullptr)
    {
        return nullptr;
    }
    SetCommonParameters(*h, caller, Separate);
    if (!h->errors.ok())
    {
        caller.Destroy(h);
        return nullptr;
    }
    return h;
}

std::int32_t DestroyDecoder(void* handle)
{
    if (handle != nullptr)
    {
        JakoDecoderHandle* h = AsDecoder(handle);
        // The allocator is copied out because the handle that stores it is about to be destroyed.
        // The coder goes first, as it was built with the allocator inside that handle.
        const JakoAllocator caller = h->callerAllocator;
        h->coder.reset();
        caller.Destroy(h);
    }
    return 0;
}

std::int32_t CheckDecoder(void*)
{
    return 0;
}

// Must come before the first BeginBand, which takes the width, the depth and the remaining line
// count from here.
void SetDecoderGeometry(void* handle, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel)
{
    JakoDecoderHandle& h = *AsDecoder(handle);
    h.width = width;
    h.height = height;
    h.bitsPerPixel = bitsPerPixel;
    h.remainingLines = height;
}

void SetDecoderBandLines(void* handle, std::uint32_t lines)
{
    AsDecoder(handle)->bandLines = lines;
}

// Makes room for one more full band beyond the height first given.
void ExtendDecoderLines(void* handle)
{
    JakoDecoderHandle& h = *AsDecoder(handle);
    h.remainingLines += h.bandLines;
}

// Prepares the next band and must come before its lines are decoded. It points the streams at the
// caller's data, sets the band's height, and builds the coder or resets the existing one.
// SetDecoderGeometry and SetDecoderBandLines have to be called earlier.
std::int32_t BeginBand(void* handle, JakoReadCallback read, void* const users[kJakoStreams])
{
    JakoDecoderHandle& h = *AsDecoder(handle);
    h.read = read;
    void* inputUsers[alla::kComponentCount] = {};
    for (int i = 0; i < kJakoStreams; ++i)
    {
        h.streams[i] = {&h, i, users[i]};
        // In single-stream mode only slot 0 gets a record; the others stay null.
        if (h.separateStreams || i == 0)
        {
            inputUsers[i] = &h.streams[i];
        }
    }
    void* outputUsers[alla::kComponentCount] = {&h};
    h.parameters.set_callbacks(DecoderInput, inputUsers, DecoderOutput, outputUsers);
    h.parameters.ihdr.width = h.width;
    h.parameters.ihdr.image_bit = h.bitsPerPixel;
    // The last band may be shorter: 100 lines in bands of 64 give 64, then 36, then 0 unless
    // ExtendDecoderLines adds more.
    const std::uint32_t lines = std::min(h.remainingLines, h.bandLines);
    h.parameters.ihdr.height = lines;
    h.remainingLines -= lines;
    h.parameters.set_difference_modes(alla::kDifferenceSubtract, alla::kDifferenceXor);
    h.parameters.ihdr.tag_mode = kNoTag;
    // Each band is judged on its own: an error of an earlier band does not fail this one.
    h.errors.clear();
    if (h.coder)
    {
        // A later band keeps the existing coder object; after the reset its input is pointed at
        // this band's stream records.
        h.coder->reset();
        h.coder->set_input(DecoderInput, inputUsers);
    }
    else
    {
        // These settings are needed only when the coder is built, and must be in place before make
        // reads the parameters.
        h.parameters.set_fill(PageFillByte(h.bitsPerPixel));
        h.parameters.set_references(kFiveReferences);
        h.parameters.set_differ(kDifferLeft);
        h.coder = alla::Owned<alla::CoreDec>::make(&h.allocator, h.parameters);
    }
    if (!h.coder)
    {
        return kStartFailed;
    }
    // Starts the count afresh for this band, so that bytes delivered for an earlier one cannot
    // hide a stream that runs out.
    std::fill(std::begin(h.deliveredBytes), std::end(h.deliveredBytes), 0u);
    return DecoderOk(h) ? 0 : kStartFailed;
}

// The codec reads bits past the end of a stream as 1s, which in a literal stream decode as differences like any
// other: a stream that ran out shows only in having given the decoder more bytes than the callback delivered.
bool ReadPastEnd(const JakoDecoderHandle& h)
{
    // A single-stream handle has data in stream 0 alone. With 1000 bytes delivered, a consumed
    // count of 1002 means the last two were made up.
    const int streams = h.separateStreams ? kJakoStreams : 1;
    for (int k = 0; k < streams; ++k)
    {
        if (h.coder->consumed_bytes(k) > h.deliveredBytes[k])
        {
            return true;
        }
    }
    return false;
}

// A line has failed when the decoder says so by its result or by its error record, or when it ran out of input.
// Neither is cleared, so the pass ends there instead of going on with garbage.
std::int32_t DecodeInto(JakoDecoderHandle& h, std::uint8_t* line)
{
    if (!DecoderOk(h))
    {
        return kLineFailed;
    }
    // The destination is set only while the coder runs, so DecoderOutput cannot write through a
    // pointer from an earlier call.
    h.lineDestination = line;
    const std::int32_t result = h.coder->decode_line();
    h.lineDestination = nullptr;
    // The input check comes after decoding, because a line made from padding bits can decode
    // without an error.
    return result < 0 || !DecoderOk(h) || ReadPastEnd(h) ? kLineFailed : 0;
}

// The caller's previous line is ignored, since the coder keeps its own copy of that line.
std::int32_t DecodeLine(void* handle, std::uint8_t* line, const std::uint8_t*)
{
    return DecodeInto(*AsDecoder(handle), line);
}

// Needs no special treatment: BeginBand has already put the coder in its starting state.
std::int32_t DecodeFirstLine(void* handle, std::uint8_t* line)
{
    return DecodeInto(*AsDecoder(handle), line);
}

// Finishes the band once its lines are decoded. An error left by an earlier line fails the band
// before terminate runs, and running out of input is checked again because terminate can read more
// code.
std::int32_t EndBand(void* handle)
{
    JakoDecoderHandle& h = *AsDecoder(handle);
    if (!DecoderOk(h))
    {
        return kCodingFailed;
    }
    const std::int32_t result = h.coder->terminate();
    return result < 0 || !DecoderOk(h) || ReadPastEnd(h) ? kCodingFailed : 0;
}

// The height that BeginBand chose, which can be less than the configured band size.
std::int32_t BandLines(void* handle)
{
    return static_cast<std::int32_t>(AsDecoder(handle)->parameters.ihdr.height);
}

// Gives 0 before the first band, when there is no coder yet.
std::uint32_t DecoderStreamBytes(void* handle, std::int32_t stream)
{
    const JakoDecoderHandle& h = *AsDecoder(handle);
    return h.coder ? h.coder->consumed_bytes(stream) : 0;
}

std::uint32_t DecoderBytes(void* handle)
{
    std::uint32_t sum = 0;
    for (int k = 0; k < kJakoStreams; ++k)
    {
        sum += DecoderStreamBytes(handle, k);
    }
    return sum;
}

// Bytes of the stream that the coder has fetched but not yet used; a caller can subtract them to
// find where the code really ends.
std::uint32_t DecoderStreamReadahead(void* handle, std::int32_t stream)
{
    const JakoDecoderHandle& h = *AsDecoder(handle);
    return h.coder ? h.coder->unconsumed_bytes(stream) : 0;
}

// --- encoders

JakoEncoderHandle* AsEncoder(void* handle)
{
    return static_cast<JakoEncoderHandle*>(handle);
}

// The encoder's counterpart of DecoderOk, with the same order of tests.
bool EncoderOk(const JakoEncoderHandle& h)
{
    return h.coder && h.errors.ok() && h.coder->ok();
}

// The codec reads the line being encoded through component 0.
std::int32_t EncoderInput(std::uint8_t* destination, std::int32_t count, void* user)
{
    const JakoEncoderHandle& h = *static_cast<const JakoEncoderHandle*>(user);
    // A request is met in full or not at all: without a current line, or for more than lineBytes,
    // the answer is 0 and nothing is copied.
    if (h.lineSource == nullptr || count < 0 || static_cast<std::uint32_t>(count) > h.lineBytes)
    {
        return 0;
    }
    std::memcpy(destination, h.lineSource, static_cast<std::size_t>(count));
    return count;
}

// Unlike the decoder's handle, this one gets its image size at once, but the coder itself waits
// for StartEncoder. The two unnamed integers are ignored.
template <bool Separate>
void* CreateEncoder(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel, std::int32_t fifthReference,
                    std::int32_t, std::int32_t, JakoAllocateFunction allocate, void* allocateUser,
                    JakoReleaseFunction release, void* releaseUser)
{
    const JakoAllocator caller = CallerAllocator(allocate, allocateUser, release, releaseUser);
    JakoEncoderHandle* h = caller.Create<JakoEncoderHandle>();
    if (h == nullptr)
    {
        return nullptr;
    }
    SetCommonParameters(*h, caller, Separate);
    // Whole bytes per line: 100 pixels of 32 bits give 400. EncoderInput uses this as its upper
    // limit.
    h->lineBytes = width * bitsPerPixel / kBitsPerByte;
    h->parameters.set_image(width, height, bitsPerPixel);
    h->parameters.set_fill(PageFillByte(bitsPerPixel));
    // A nonzero fifthReference adds the pixel two to the right on the line above. BeginBand always
    // sets five references, so the decoder's list has the same first four entries either way.
    h->parameters.set_references(fifthReference != 0 ? kFiveReferences : kFourReferences);
    h->parameters.set_differ(kDifferLeft);
    if (!h->errors.ok())
    {
        caller.Destroy(h);
        return nullptr;
    }
    return h;
}

std::int32_t DestroyEncoder(void* handle)
{
    if (handle != nullptr)
    {
        JakoEncoderHandle* h = AsEncoder(handle);
        // As in DestroyDecoder, the allocator must outlive the handle that holds it, and the coder
        // is released before both.
        const JakoAllocator caller = h->callerAllocator;
        h->coder.reset();
        caller.Destroy(h);
    }
    return 0;
}

std::int32_t PrepareEncoder(void*)
{
    return 0;
}

// Begins a run of lines, and can be called again on the same handle for the next one. The caller's
// write function goes to the coder directly, so it must return exactly the number of bytes offered
// or the coder records an error.
std::int32_t StartEncoder(void* handle, JakoWriteCallback write, void* const users[kJakoStreams], std::int32_t lines,
                          void*)
{
    JakoEncoderHandle& h = *AsEncoder(handle);
    // Input lines are read through component 0, whose user pointer is the handle itself; output
    // users belong to the caller.
    void* inputUsers[alla::kComponentCount] = {&h};
    void* outputUsers[alla::kComponentCount] = {};
    for (int i = 0; i < kJakoStreams; ++i)
    {
        if (h.separateStreams || i == 0)
        {
            outputUsers[i] = users[i];
        }
    }
    h.parameters.set_callbacks(EncoderInput, inputUsers, write, outputUsers);
    // A negative line count is treated as 0 before the conversion to unsigned, where it would
    // become a huge height.
    h.parameters.ihdr.height = static_cast<std::uint32_t>(std::max(lines, 0));
    h.errors.clear();
    if (h.coder)
    {
        // Reuses the coder for the new run; the output is set again because the users may have
        // changed.
        h.coder->reset();
        h.coder->set_output(write, outputUsers);
    }
    else
    {
        h.coder = alla::Owned<alla::CoreEnc>::make(&h.allocator, h.parameters);
    }
    return EncoderOk(h) ? 0 : kStartFailed;
}

// Refuses to go on after an error, so one failed line also fails those after it until StartEncoder
// clears the record.
std::int32_t EncodeFrom(JakoEncoderHandle& h, const std::uint8_t* line)
{
    if (!EncoderOk(h))
    {
        return kCodingFailed;
    }
    // Valid only during encode_line, when EncoderInput copies from it.
    h.lineSource = line;
    const std::int32_t result = h.coder->encode_line();
    h.lineSource = nullptr;
    return result < 0 || !EncoderOk(h) ? kCodingFailed : 0;
}

// The previous line passed by the caller is not needed here either.
std::int32_t EncodeLine(void* handle, const std::uint8_t* line, const std::uint8_t*)
{
    return EncodeFrom(*AsEncoder(handle), line);
}

std::int32_t EncodeFirstLine(void* handle, const std::uint8_t* line)
{
    return EncodeFrom(*AsEncoder(handle), line);
}

// Ends the code with the end-of-image marker. The error state is checked again afterwards, because
// a failed delivery of the last bytes can show up there.
std::int32_t EndEncoder(void* handle)
{
    JakoEncoderHandle& h = *AsEncoder(handle);
    if (!EncoderOk(h))
    {
        return kCodingFailed;
    }
    const std::int32_t result = h.coder->terminate(alla::kMarkerEndOfImage, false);
    return result < 0 || !EncoderOk(h) ? kCodingFailed : 0;
}

// Gives 0 until StartEncoder has built a coder.
std::uint32_t EncoderStreamBytes(void* handle, std::int32_t stream)
{
    const JakoEncoderHandle& h = *AsEncoder(handle);
    return h.coder ? h.coder->stream_size(stream) : 0;
}

std::uint32_t EncoderBytes(void* handle)
{
    std::uint32_t sum = 0;
    for (int k = 0; k < kJakoStreams; ++k)
    {
        sum += EncoderStreamBytes(handle, k);
    }
    return sum;
}

// --- memory

template <bool Separate>
std::uint64_t EncoderMemory(std::uint32_t width, std::uint32_t bitsPerPixel)
{
    constexpr bool kCoderObject = true;
    constexpr bool kNoOutputLine = false;
    // Counts the coder object and adds the handle, which this back end allocates itself.
    // Parameters that the estimate rejects contribute 0, leaving just the handle's size.
    return alla::estimate_encoder_memory(width, bitsPerPixel, kNoTag, kCoderObject, kNoOutputLine, Separate,
                                         kEstimateAlignment) +
           sizeof(JakoEncoderHandle);
}

template <bool Separate>
std::uint64_t DecoderMemory(std::uint32_t width, std::uint32_t bitsPerPixel)
{
    constexpr bool kCoderObject = true;
    constexpr bool kNoOutputLine = false;
    // Built like the encoder's figure, but from the decoder's own classes and narrower pixels.
    return alla::estimate_decoder_memory(width, bitsPerPixel, kNoTag, kCoderObject, kNoOutputLine, Separate,
                                         kEstimateAlignment) +
           sizeof(JakoDecoderHandle);
}

// Fills a table at compile time. Separate selects the create and memory functions and whether the
// per-stream counters are set; the remaining entries are shared, because the handle remembers its
// own mode.
template <bool Separate>
constexpr JakoBackEnd MakeTable()
{
    JakoBackEnd table;
    table.create_encoder = CreateEncoder<Separate>;
    table.destroy_encoder = DestroyEncoder;
    table.prepare_encoder = PrepareEncoder;
    table.start_encoder = StartEncoder;
    table.encode_line = EncodeLine;
    table.encode_first_line = EncodeFirstLine;
    table.end_encoder = EndEncoder;
    table.encoder_bytes = EncoderBytes;
    table.create_decoder = CreateDecoder<Separate>;
    table.destroy_decoder = DestroyDecoder;
    table.check_decoder = CheckDecoder;
    table.begin_band = BeginBand;
    table.decode_line = DecodeLine;
    table.decode_first_line = DecodeFirstLine;
    table.end_band = EndBand;
    table.band_lines = BandLines;
    table.decoder_bytes = DecoderBytes;
    // With one stream the re-coder answers the per-stream byte counts itself.
    if constexpr (Separate)
    {
        table.encoder_stream_bytes = EncoderStreamBytes;
        table.decoder_stream_bytes = DecoderStreamBytes;
    }
    table.decoder_stream_readahead = DecoderStreamReadahead;
    table.set_decoder_geometry = SetDecoderGeometry;
    table.set_decoder_band_lines = SetDecoderBandLines;
    table.extend_decoder_lines = ExtendDecoderLines;
    table.encoder_memory = EncoderMemory<Separate>;
    table.decoder_memory = DecoderMemory<Separate>;
    return table;
}

// Constants with static storage, so the pointers that AllaBackEnd returns stay valid for the whole
// run and are not to be released.
constexpr JakoBackEnd kSingleStreamTable = MakeTable<false>();
constexpr JakoBackEnd kSeparateStreamsTable = MakeTable<true>();

}  // namespace

// Encoder and decoder both take their fill from here. The two sides have to agree on it, since
// pixels can be predicted from the area around the image.
std::uint8_t PageFillByte(std::uint32_t bitsPerPixel)
{
    return bitsPerPixel == kFourByteBits ? kFourByteFill : kOneByteFill;
}

// Gives null for a mode that this back end does not serve, so the caller must test the result
// before using the table.
const JakoBackEnd* AllaBackEnd(std::int32_t mode)
{
    switch (mode)
    {
        case kJakoModeSingleStream:
            return &kSingleStreamTable;
        case kJakoModeSeparateStreams:
            return &kSeparateStreamsTable;
        default:
            return nullptr;
    }
}

}  // namespace jako

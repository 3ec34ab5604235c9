#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Core.h"
#include "alla/Markers.h"

namespace alla
{

class Lrle;
class HuffmanEnc;

// The line encoder. Lines come in one at a time through the record's input callback (component 0); the codes go
// out through the output callback, to one code stream or to five (separate streams). Every pixel is either
// covered by a run, which one of five references predicts exactly, or coded as a literal difference.
//
// Use: construct, check ok(), encode_line once per line (insert_marker between lines), terminate with EOI.
// reset() and set_output() prepare another image or band with the same parameters.
class CoreEnc final : public Core
{
public:
    // Check ok() (or the error record) afterwards: a failed constructor leaves an encoder that must not be used.
    explicit CoreEnc(const Info& info);
    ~CoreEnc() override;

    void set_symbol_counts() override;

    // Codes one line, optionally followed by a marker (kMarkerRunEnd, kMarkerRawLine, kMarkerCopyLine,
    // kMarkerFillLine or kMarkerEndOfBand). For kMarkerFillLine, data[0] is the byte of the next unit of lines;
    // otherwise data is not used. Returns the bytes written so far over all streams, or -1 after an error.
    std::int32_t encode_line(std::int32_t marker = kNoMarker, const std::uint8_t* data = nullptr);

    // Writes a text marker and the text (at most 255 bytes) between lines; a pending run stays pending.
    // Marker kNoMarker does nothing. Returns 0, or -1 after an error.
    std::int32_t insert_marker(std::int32_t marker, const char* text);

    // Ends the image (kMarkerEndOfImage) or band (kMarkerEndOfBand): completes a vertical unit, writes the
    // marker and flushes every stream. raw: the completing lines are raw lines. Returns the total bytes of the
    // streams (a failed flush counts -1), 0 when nothing was coded at all, or -1 for another marker.
    std::int32_t terminate(std::int32_t marker, bool raw);

    // Starts a new image or band: model, order table and code streams start over (bits not yet delivered are
    // dropped). The line counter is kept.
    void reset();

    // Every code stream takes the callback and its component's user value.
    void set_output(OutputCallback callback, void* const users[kComponentCount]);

    // Bytes written so far to the component's stream (bits rounded up); 0 for components 1 to 4 without
    // separate streams.
    std::uint32_t stream_size(int component) const;

private:
    std::int32_t bytes_so_far() const;
    void code_line(bool raw, bool readInput);

    Owned<HuffmanEnc> m_huffman;
    Owned<Lrle> m_model;
};

}  // namespace alla

#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/Core.h"
#include "alla/Markers.h"

namespace alla
{

class LrleDec;
class HuffmanDec;

// The line decoder: reads back the code streams of CoreEnc made with the same parameter record and hands every
// decoded line, packed as the encoder took it, to the record's output callback (component 0). The code streams
// come in through the input callback, one user value per component.
//
// Errors are not cleared: once one is met, decode_line and terminate do nothing more and return -1 (0 for an end of
// image inside the image, code 32) until reset(). Damaged or truncated streams end in an error; bits asked for past
// the end of a stream read as 1.
class CoreDec final : public Core
{
public:
    using TextHandler = void (*)(const std::uint8_t* text, std::uint32_t length);

    // Check ok() (or the error record) afterwards.
    explicit CoreDec(const Info& info);
    ~CoreDec() override;

    void set_symbol_counts() override;

    // Every code stream takes the callback and its component's user value.
    void set_input(InputCallback callback, void* const users[kComponentCount]);
    // Starts a new image with the same parameters (the line counter is kept).
    void reset();

    // Decodes the next line and hands it to the output callback. Returns the bytes consumed so far over all
    // components; 0 when the image ended inside the image (error 32), -1 for any other error.
    std::int32_t decode_line();
    // Reads the end of the image. Returns the bytes read ahead and not used, or -1 (error 34) without EOI.
    std::int32_t terminate();

    std::uint32_t consumed_bytes(int component) const;
    std::uint32_t unconsumed_bytes(int component) const;
    std::uint32_t unconsumed_bytes() const;

    // Carries out one marker at a position of the line; returns the new position, or -1.
    std::int32_t feed_marker(std::int32_t marker, std::int32_t position);
    // A marker that ends a line's coding must stand at position 0 (error 30 otherwise); there it sets the run
    // offset to 0.
    bool proc_terminating_marker(std::int32_t position);

    // Receives the texts of text markers; by default they are ignored.
    void set_text_handler(TextHandler handler) { m_textHandler = handler; }

private:
    std::int32_t result_for_error() const;

    Owned<HuffmanDec> m_reader;
    Owned<LrleDec> m_model;
    TextHandler m_textHandler;
};

}  // namespace alla

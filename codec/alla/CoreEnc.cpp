/*
 * Turns lines into code streams, one line per encode_line call. code_line reads the line into the
 * model's buffer and, once a vertical unit is complete, lets m_model write codes through
 * m_huffman; a marker may follow. terminate completes an unfinished unit, writes the closing
 * marker and flushes. A pending run is held in the model, so it has to be flushed before a marker
 * that ends a line's coding.
 */
#include "alla/CoreEnc.h"

#include <cstring>
#include <limits>

#include "alla/HuffmanEnc.h"
#include "alla/Lrle.h"

namespace alla
{
namespace
{

constexpr std::int32_t kErrorUnknownComponent = 40;
constexpr std::int32_t kErrorCopyMidline = 41;
constexpr std::int32_t kErrorFillMidline = 42;
constexpr std::int32_t kErrorBadMarker = 43;
constexpr std::int32_t kErrorBadInsertedMarker = 44;
constexpr std::int32_t kErrorBadTerminator = 45;
constexpr std::int32_t kErrorEncoderAlloc = 46;
constexpr std::uint32_t kMaxTextBytes = 255;
constexpr std::uint32_t kOrderSymbols = 7;
constexpr std::uint32_t kRunSymbols = 256;
constexpr std::uint32_t kErrorSymbols = 256;
constexpr std::uint32_t kMarkerSymbolsTable5 = 3;
constexpr std::uint32_t kMarkerSymbolsTable6 = 8;
constexpr std::uint32_t kMaxComponents = 7;

// The pixel in which the encoder holds the components: whole machine words, so that pixels compare at once.
std::uint32_t widened_pixel_size(std::uint32_t components)
{
    // Sizes 1, 2 and 4 stay; 3 becomes 4, and 5 to 7 become 8.
    if (components == 3)
    {
        return 4;
    }
    return components >= 5 ? 8 : components;
}

// Only the upper end is limited, so a -1 from a failed flush passes through.
std::int32_t clamp_to_int32(std::int64_t value)
{
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

}  // namespace

CoreEnc::CoreEnc(const Info& info) : Core(info)
{
    if (!has_info() || !ok())
    {
        return;
    }
    Info& own = mutable_info();
    own.pixel_size = widened_pixel_size(own.components);
    // The base normalised the record with pixel_size equal to components; the wider pixel calls
    // for a second pass before anything is built from the record.
    const std::int32_t code = own.normalize_alla_info();
    if (code != 0)
    {
        fail(code);
        return;
    }
    set_symbol_counts();

    m_huffman = Owned<HuffmanEnc>::make(m_allocator, own, m_errors);
    // A writer that could not be made counts as out of memory, just as a build that reports it.
    const HuffmanEnc::Build coder = m_huffman ? m_huffman->build() : HuffmanEnc::Build::OutOfMemory;
    Lrle::Build model = Lrle::Build::Failed;
    if (coder == HuffmanEnc::Build::Done)
    {
        m_model = Owned<Lrle>::make(m_allocator, own, m_errors);
        model = m_model ? m_model->build() : Lrle::Build::OutOfMemory;
    }
    if (coder != HuffmanEnc::Build::Done || model != Lrle::Build::Done)
    {
        // Both parts go together, so a null m_model marks an encoder that encode_line,
        // insert_marker and terminate refuse to use.
        m_model.reset();
        m_huffman.reset();
        if (coder == HuffmanEnc::Build::OutOfMemory || model == Lrle::Build::OutOfMemory)
        {
            fail(kErrorEncoderAlloc);
        }
    }
}

CoreEnc::~CoreEnc()
{
    m_huffman.reset();
    m_model.reset();
}

void CoreEnc::set_symbol_counts()
{
    Info& own = mutable_info();
    own.order_symbols = kOrderSymbols;
    own.run_symbols = kRunSymbols;
    own.error_symbols = kErrorSymbols;
    own.marker_symbols = own.aprm.marker_table == 5 ? kMarkerSymbolsTable5 : kMarkerSymbolsTable6;
    // One symbol per tag value: tag mode 3 gives 8, mode 0 gives 1.
    own.tag_symbols = 1u << own.ihdr.tag_mode;
}

std::int32_t CoreEnc::bytes_so_far() const
{
    return clamp_to_int32(m_huffman->total_size());
}

// Works on line m_line and leaves counting it to the caller.
void CoreEnc::code_line(bool raw, bool readInput)
{
    const Info& own = info();
    const auto unit = static_cast<std::int32_t>(own.bprm.vertical_unit);
    const std::int32_t k = m_line % unit;
    // A line that completes a unit without input has a negative index: the buffer keeps the unit's first line.
    m_model->buffer().read_line(readInput ? k : -k);
    // Codes are written with the last line of a unit, whereas the decoder reads them at its first.
    if ((m_line + 1) % unit == 0)
    {
        if (!raw)
        {
            m_model->code_line(*m_huffman);
        }
        else
        {
            // The pending run covers pixels before this line. Written after the marker, it would
            // reach the decoder too late.
            m_model->flush_pending(*m_huffman);
            if (m_huffman->write_marker(kMarkerRawLine))
            {
                m_huffman->align();
                const std::uint8_t* line = m_model->buffer().current_line();
                // The step is pixel_size, which can exceed the component count, as with 3
                // components held in 4 bytes; hence pixel by pixel rather than the line as one
                // block.
                for (std::uint32_t x = 0; x < own.samples_per_line; ++x)
                {
                    m_huffman->write_raw_pixel(line + std::uint64_t{x} * own.pixel_size);
                }
            }
        }
    }
    m_model->buffer().restore_line_end();
    m_huffman->end_line();
}

std::int32_t CoreEnc::encode_line(std::int32_t marker, const std::uint8_t* data)
{
    if (!m_model)
    {
        return -1;
    }
    const Info& own = info();
    if (own.components == 0 || own.components > kMaxComponents)
    {
        fail(kErrorUnknownComponent);
        return -1;
    }
    const bool completesUnit = (m_line + 1) % static_cast<std::int32_t>(own.bprm.vertical_unit) == 0;
    // Markers are checked before any input is read, so a refused call takes no line and leaves
    // m_line as it was.
    switch (marker)
    {
        case kNoMarker:
        case kMarkerRawLine:
        case kMarkerRunEnd:
        case kMarkerEndOfBand:
            break;
        case kMarkerCopyLine:
            if (!completesUnit)
            {
                fail(kErrorCopyMidline);
                return -1;
            }
            break;
        case kMarkerFillLine:
            if (!completesUnit)
            {
                fail(kErrorFillMidline);
                return -1;
            }
            if (data == nullptr)
            {
                fail(kErrorBadMarker);
                return -1;
            }
            break;
        default:
            fail(kErrorBadMarker);
            return -1;
    }

    code_line(marker == kMarkerRawLine, true);
    // The raw marker precedes its pixels and code_line has written it already; the others follow
    // the line.
    if (marker != kNoMarker && marker != kMarkerRawLine)
    {
        // The decoder accepts these markers only at position 0, so no run may be left open before
        // them.
        m_model->flush_pending(*m_huffman);
        if (!m_huffman->write_marker(marker))
        {
            // The line itself has been coded, so it counts although its marker failed.
            ++m_line;
            return -1;
        }
    }
    switch (marker)
    {
        case kMarkerCopyLine:
            // The caller never passes in the copied unit. With a unit of 2 and m_line 1, the
            // counter goes to 3 here and to 4 below, the next line to encode.
            m_line += static_cast<std::int32_t>(own.bprm.vertical_unit);
            break;
        case kMarkerFillLine:
            m_huffman->write_bytes(data, 1);
            // The decoder fills its line with the same byte, and later references must find equal
            // pixels on both sides.
            std::memset(m_model->buffer().current_line(), data[0], own.bytes_per_line);
            m_line += static_cast<std::int32_t>(own.bprm.vertical_unit);
            break;
        case kMarkerEndOfBand:
            m_model->apply_initial_order();
            m_model->buffer().fill_lines();
            m_huffman->align();
            break;
        default:
            break;
    }
    ++m_line;
    return bytes_so_far();
}

std::int32_t CoreEnc::insert_marker(std::int32_t marker, const char* text)
{
    if (!m_model || marker == kNoMarker)
    {
        return m_model ? 0 : -1;
    }
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The length is sent in a single byte, hence the limit of 255.
    if (marker != kMarkerText || length > kMaxTextBytes)
    {
        fail(kErrorBadInsertedMarker);
        return -1;
    }
    if (!m_huffman->write_marker(kMarkerText))
    {
        return -1;
    }
    m_huffman->align();
    const auto lengthByte = static_cast<std::uint8_t>(length);
    m_huffman->write_bytes(&lengthByte, 1);
    m_huffman->write_bytes(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(length));
    return 0;
}

std::int32_t CoreEnc::terminate(std::int32_t marker, bool raw)
{
    if (!m_model)
    {
        return -1;
    }
    // Even an image that is one single pending run gets its run and the marker: a reader then always finds the
    // end of the image.
    if (!m_huffman->has_bits() && !m_model->has_pending_run())
    {
        return 0;
    }
    const auto unit = static_cast<std::int32_t>(info().bprm.vertical_unit);
    while (m_line % unit != 0)
    {
        code_line(raw, false);
        ++m_line;
    }
    if (marker != kMarkerEndOfImage && marker != kMarkerEndOfBand)
    {
        fail(kErrorBadTerminator);
        return -1;
    }
    m_model->flush_pending(*m_huffman);
    m_huffman->write_marker(marker);
    return clamp_to_int32(m_huffman->flush());
}

void CoreEnc::reset()
{
    if (!m_model)
    {
        return;
    }
    // As m_line is kept, the next image starts on a unit boundary only if the last unit was
    // completed.
    m_model->reset();
    m_huffman->reset();
}

void CoreEnc::set_output(OutputCallback callback, void* const users[kComponentCount])
{
    if (m_huffman)
    {
        m_huffman->set_output(callback, users);
    }
}

std::uint32_t CoreEnc::stream_size(int component) const
{
    return m_huffman ? m_huffman->stream_size(component) : 0;
}

}  // namespace alla

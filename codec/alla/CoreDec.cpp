/*
 * Turns code streams back into lines. decode_line takes symbols from m_reader and lets m_model
 * write the runs and literals they describe into the line buffer, while feed_marker carries out
 * the markers found among them. The buffer then hands the line to the output, and terminate reads
 * what follows the last line. Reader and model are given the same record and the same error state,
 * so a fault met in either stops the loop in decode_line. Both exist or neither does, which is why
 * most methods test only m_model.
 */
#include "alla/CoreDec.h"

#include <cstring>
#include <limits>

#include "alla/HuffmanDec.h"
#include "alla/LrleDec.h"

namespace alla
{
namespace
{

constexpr std::int32_t kErrorBadPosition = 30;
constexpr std::int32_t kErrorTextAlloc = 31;
constexpr std::int32_t kErrorEarlyEndOfImage = 32;
constexpr std::int32_t kErrorUnknownMarker = 33;
constexpr std::int32_t kErrorNoEndOfImage = 34;
constexpr std::int32_t kErrorDecoderAlloc = 35;
// Component asked for each sample when a pixel has at most four: three samples are read from
// components 2, 3 and 4, and a fourth from 1.
constexpr int kSeparateSampleComponents[] = {2, 3, 4, 1};
constexpr int kSeparateSampleStreams = 4;
constexpr int kFirstSampleComponent = 2;
constexpr int kMaxPixelBytes = 8;

// Gives m_textHandler something to call from construction on, as feed_marker calls it without a
// null test.
void ignore_text(const std::uint8_t*, std::uint32_t) {}

// Keeps large counts from turning negative, which callers would take for an error: 3000000000
// becomes 2147483647.
std::int32_t clamp_to_int32(std::uint64_t value)
{
    return value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

}  // namespace

CoreDec::CoreDec(const Info& info) : Core(info), m_textHandler(ignore_text)
{
    if (!has_info() || !ok())
    {
        return;
    }
    // The lookup sizes must be in the record before the reader and the model are given it.
    set_symbol_counts();
    const Info& own = this->info();
    m_reader = Owned<HuffmanDec>::make(m_allocator, own, m_errors);
    const bool readerBuilt = m_reader && m_reader->build() == HuffmanDec::Build::Done;
    if (readerBuilt)
    {
        m_model = Owned<LrleDec>::make(m_allocator, own, m_errors);
    }
    const bool modelBuilt = readerBuilt && m_model && m_model->build() == LrleDec::Build::Done;
    // A failure of either part releases both, so a model that exists implies a reader that exists.
    if (!modelBuilt || !ok())
    {
        m_model.reset();
        m_reader.reset();
        m_errors.replace(kErrorDecoderAlloc);
    }
}

CoreDec::~CoreDec()
{
    // Left to the language, members go in reverse order of declaration, the model first; these
    // resets release the reader first.
    m_reader.reset();
    m_model.reset();
}

void CoreDec::set_symbol_counts()
{
    // The decoder finds every code through a lookup of 64 entries; the symbol counts of the record are the
    // encoder's concern.
    Info& own = mutable_info();
    own.order_symbols = HuffmanDec::kLookupSize;
    own.run_symbols = HuffmanDec::kLookupSize;
    own.error_symbols = HuffmanDec::kLookupSize;
    own.tag_symbols = HuffmanDec::kLookupSize;
    own.marker_symbols = HuffmanDec::kLookupSize;
}

void CoreDec::set_input(InputCallback callback, void* const users[kComponentCount])
{
    if (m_reader)
    {
        m_reader->set_input(callback, users);
    }
}

void CoreDec::reset()
{
    // The line counter stays, so the next image starts with codes only if m_line is a multiple of
    // the vertical unit. With a unit of 2 and m_line 3, the next call would read no codes.
    if (!m_model)
    {
        return;
    }
    m_model->reset();
    m_reader->reset();
    m_errors.clear();
}

std::int32_t CoreDec::result_for_error() const
{
    // The first error decides: an end of image met after another error still gives -1.
    return error_code() == kErrorEarlyEndOfImage ? 0 : -1;
}

// Uses m_model untested; feed_marker has checked it before any call.
bool CoreDec::proc_terminating_marker(std::int32_t position)
{
    if (position != 0)
    {
        fail(kErrorBadPosition);
        return false;
    }
    m_model->set_offset(0);
    return true;
}

// The result tells decode_line how to go on: samples_per_line when the marker supplied the whole
// line, the unchanged position when codes for the same line follow, -1 to stop. A run end at
// position 0 returns 0, for instance, and the next order symbol is read for that same line.
std::int32_t CoreDec::feed_marker(std::int32_t marker, std::int32_t position)
{
    if (!m_model)
    {
        return -1;
    }
    const Info& own = info();
    const auto n = static_cast<std::int32_t>(own.samples_per_line);
    OutImageBuffer& lines = m_model->buffer();
    switch (marker)
    {
        case kMarkerTableSwitch:
            m_reader->switch_order();
            return position;
        case kMarkerRunEnd:
            return proc_terminating_marker(position) ? position : -1;
        case kMarkerEndOfImage:
            if (proc_terminating_marker(position))
            {
                m_reader->align();
                // Recording the end as an error is what stops decode_line, now and on later calls;
                // result_for_error turns it into 0.
                fail(kErrorEarlyEndOfImage);
            }
            return -1;
        case kMarkerRawLine:
        {
            if (!proc_terminating_marker(position))
            {
                return -1;
            }
            // The encoder aligns between the marker and the raw bytes, so the reader must do so
            // too before reading whole bytes from component 0.
            m_reader->align();
            std::uint8_t* line = lines.current_line();
            for (std::uint32_t byte = 0; byte < own.bytes_per_line; ++byte)
            {
                line[byte] = m_reader->read_byte(0);
            }
            return n;
        }
        case kMarkerCopyLine:
            if (!proc_terminating_marker(position))
            {
                return -1;
            }
            std::memcpy(lines.current_line(), lines.previous_line(), own.bytes_per_line);
            return n;
        case kMarkerFillLine:
        {
            if (!proc_terminating_marker(position))
            {
                return -1;
            }
            // Neither side calls align between this marker and its byte.
            const std::uint8_t value = m_reader->read_byte(0);
            std::memset(lines.current_line(), value, own.bytes_per_line);
            return n;
        }
        case kMarkerText:
        {
            m_reader->align();
            const std::uint32_t length = m_reader->read_byte(0);
            ByteBlock text;
            // An empty text still asks for one byte, so no block of size zero is requested.
            if (!text.allocate_bytes(length == 0 ? 1 : length, m_allocator))
            {
                fail(kErrorTextAlloc);
                return -1;
            }
            for (std::uint32_t i = 0; i < length; ++i)
            {
                text.data()[i] = m_reader->read_byte(0);
            }
            // No terminating zero is added, so the handler must go by the length. The block is
            // local to this case; a handler has to copy what it wants to keep.
            m_textHandler(text.data(), length);
            return position;
        }
        case kMarkerEndOfBand:
            if (!proc_terminating_marker(position))
            {
                return -1;
            }
            // The model must make the same changes here as the encoder does after writing this
            // marker, or later references would differ. The line itself is still to be decoded,
            // hence the new start_line.
            m_model->apply_initial_order();
            lines.fill_lines();
            m_model->start_line();
            m_reader->align();
            return position;
        default:
            fail(kErrorUnknownMarker);
            return -1;
    }
}

std::int32_t CoreDec::decode_line()
{
    if (!m_model)
    {
        return -1;
    }
    if (!ok())
    {
        return result_for_error();
    }
    const Info& own = info();
    const std::uint32_t n = own.samples_per_line;
    const auto unit = static_cast<std::int32_t>(own.bprm.vertical_unit);
    const PixelLayout layout = PixelLayout::of(own, own.components);
    // The tag is read with its own symbol group and is no sample: four components with a tag leave
    // three samples.
    const int sampleCount = static_cast<int>(own.components) - (layout.tagIndex >= 0 ? 1 : 0);
    m_model->start_line();

    if (m_line % unit == 0)
    {
        // A run may reach over from earlier lines; if it covers all n pixels, the loop reads
        // nothing.
        std::uint32_t x = m_model->continue_run(n);
        while (x < n && ok())
        {
            const std::int32_t order = m_reader->read_symbol(SymbolGroup::Order, 0);
            if (order < kOrderLiteral)
            {
                const auto length = static_cast<std::uint32_t>(m_reader->read_symbol(SymbolGroup::Run, 0));
                const std::uint32_t written = m_model->run(order, length, x);
                // A run that wrote nothing would leave x where it is and the loop without
                // progress. An error already recorded by the model is kept.
                if (written == 0)
                {
                    if (ok())
                    {
                        fail(HuffmanDec::kErrorUndefinedCode);
                    }
                    break;
                }
                x += written;
            }
            else if (order == kOrderLiteral)
            {
                std::uint8_t differences[kMaxPixelBytes] = {};
                if (layout.tagIndex == 0)
                {
                    differences[0] = static_cast<std::uint8_t>(m_reader->read_symbol(SymbolGroup::Tag, 0));
                }
                for (int sample = 0; sample < sampleCount && sample < kMaxPixelBytes; ++sample)
                {
                    int component = 0;
                    // With more than four samples, the first comes from component 2 and the others
                    // from component 0.
                    if (sampleCount <= kSeparateSampleStreams)
                    {
                        component = kSeparateSampleComponents[sample];
                    }
                    else if (sample == 0)
                    {
                        component = kFirstSampleComponent;
                    }
                    const std::int32_t value = m_reader->read_symbol(SymbolGroup::Error, component);
                    differences[layout.sampleStart + sample] = static_cast<std::uint8_t>(value);
                }
                // A tag at index 0 is read before the samples, a tag anywhere else after them.
                if (layout.tagIndex > 0)
                {
                    differences[layout.tagIndex] =
                        static_cast<std::uint8_t>(m_reader->read_symbol(SymbolGroup::Tag, 0));
                }
                m_model->literal(differences, x);
                ++x;
            }
            else
            {
                const std::int32_t marker = m_reader->read_symbol(SymbolGroup::Marker, 0);
                const std::int32_t next = feed_marker(marker, static_cast<std::int32_t>(x));
                if (next < 0)
                {
                    break;
                }
                // A marker that supplied the whole line returns n, which ends the loop.
                x = static_cast<std::uint32_t>(next);
            }
        }
    }
    // A line broken off by an error is neither written nor counted.
    if (!ok())
    {
        return result_for_error();
    }
    const bool firstOfUnit = (m_line + 1) % unit != 0;
    if (!m_model->buffer().write_line(firstOfUnit))
    {
        return -1;
    }
    ++m_line;
    // Summed in 64 bits, as five 32-bit counts can exceed 32 bits.
    std::uint64_t consumed = 0;
    for (int component = 0; component < kComponentCount; ++component)
    {
        consumed += consumed_bytes(component);
    }
    return clamp_to_int32(consumed);
}

std::int32_t CoreDec::terminate()
{
    if (!m_model || !ok())
    {
        return -1;
    }
    // Markers that may stand after the last line: table switches, run ends, copies and band ends. A copy is
    // carried out without aligning, as the encoder writes what follows it without alignment.
    for (;;)
    {
        const std::int32_t order = m_reader->read_symbol(SymbolGroup::Order, 0);
        // A run or literal code becomes -1 here and is refused below with error 34.
        const std::int32_t marker = order == kOrderMarker ? m_reader->read_symbol(SymbolGroup::Marker, 0) : -1;
        // Tested before the marker, so that a reading error keeps its own code.
        if (!ok())
        {
            return -1;
        }
        if (marker == kMarkerEndOfImage)
        {
            return clamp_to_int32(unconsumed_bytes());
        }
        const bool allowed = marker == kMarkerTableSwitch || marker == kMarkerRunEnd || marker == kMarkerCopyLine ||
                             marker == kMarkerEndOfBand;
        if (!allowed)
        {
            fail(kErrorNoEndOfImage);
            return -1;
        }
        if (marker == kMarkerEndOfBand)
        {
            m_reader->align();
        }
        if (feed_marker(marker, 0) < 0)
        {
            return -1;
        }
    }
}

std::uint32_t CoreDec::consumed_bytes(int component) const
{
    return m_reader ? m_reader->consumed(component) : 0;
}

std::uint32_t CoreDec::unconsumed_bytes(int component) const
{
    // A component without its own stream adds nothing to the total.
    if (!m_reader || !m_reader->has_own_stream(component))
    {
        return 0;
    }
    const std::uint32_t delivered = m_reader->delivered(component);
    const std::uint32_t consumed = m_reader->consumed(component);
    // The unsigned difference would wrap if consumed were larger: 10 delivered and 12 consumed
    // give 0, not 4294967294.
    return delivered > consumed ? delivered - consumed : 0;
}

std::uint32_t CoreDec::unconsumed_bytes() const
{
    std::uint32_t total = 0;
    for (int component = 0; component < kComponentCount; ++component)
    {
        total += unconsumed_bytes(component);
    }
    return total;
}

}  // namespace alla

#pragma once

// The output half of the arithmetic coder: the byte buffered for a possible carry, the 0xFF bytes stacked behind
// it, the zero bytes held back, byte stuffing, and the handler that receives what comes out. It is touched once
// per output byte, so it lives in memory while the coder's own registers stay in machine registers.

#include <cstdint>

#include "jbf/JbfEncoder.h"

namespace jbf
{

class CodeByteWriter
{
public:
    explicit CodeByteWriter(JbfEncodeContext& context)
        : m_context(context), m_heldZeros(context.heldZeros), m_sc(context.sc), m_buffer(context.buffer)
    {
    }

    CodeByteWriter(const CodeByteWriter&) = delete;
    CodeByteWriter& operator=(const CodeByteWriter&) = delete;

    ~CodeByteWriter()
    {
        m_context.heldZeros = m_heldZeros;
        m_context.sc = m_sc;
        m_context.buffer = m_buffer;
    }

    // INITENC's share: nothing buffered, stacked or held.
    void Reset()
    {
        m_heldZeros = 0;
        m_sc = 0;
        m_buffer = kJbfNoBufferedByte;
    }

    // BYTEOUT with temp = C >> 19: the next byte, with a carry into the buffered byte above bit 7.
    [[gnu::noinline]] void TakeByte(std::uint32_t temp)
    {
        if (temp > 0xFF)
        {
            ReleaseWithCarry();
            m_buffer = temp & 0xFF;
        }
        else if (temp == 0xFF)
        {
            // Only a later byte can tell whether a carry turns it into 0x00.
            ++m_sc;
        }
        else
        {
            ReleaseWithoutCarry();
            m_buffer = temp;
        }
    }

    // The end of FLUSH, given C already shifted by CT: out go the buffered byte, the stacked bytes and the two
    // last bytes of C. Zero bytes still held back are dropped: a decoder supplies zeros at a marker.
    void Finish(std::uint32_t c)
    {
        if (c >= kFlushCarry)
        {
            ReleaseWithCarry();
        }
        else
        {
            ReleaseWithoutCarry();
        }
        Emit((c >> kByteShift) & 0xFF);
        Emit((c >> (kByteShift - 8)) & 0xFF);
        Reset();
    }

    // Bytes that bypass stuffing and holding back: the marker that closes a stripe.
    void WriteRaw(std::uint32_t byte)
    {
        m_context.outputHandler(&m_context, static_cast<int>(byte), m_context.handlerUser);
    }

    static constexpr std::uint32_t kByteShift = 19;  // C >> 19 is the next output byte, with the carry above it

private:
    static constexpr std::uint32_t kFlushCarry = 0x8000000;
    static constexpr std::uint32_t kMarkerPrefix = 0xFF;
    static constexpr std::uint32_t kStuffedByte = 0x00;

    // A carry reached the buffered byte: it grows by one and the stacked 0xFF bytes roll over to 0x00.
    void ReleaseWithCarry()
    {
        if (m_buffer != kJbfNoBufferedByte)
        {
            Emit(m_buffer + 1);
        }
        m_heldZeros += m_sc;
        m_sc = 0;
    }

    void ReleaseWithoutCarry()
    {
        if (m_buffer != kJbfNoBufferedByte)
        {
            Emit(m_buffer);
        }
        for (; m_sc > 0; --m_sc)
        {
            Emit(0xFF);
        }
    }

    // Every byte of the coded data passes here. Zero bytes are held back until a non-zero byte follows, so that
    // the data never ends in 0x00; a 0xFF is stuffed with 0x00 so that it cannot be read as a marker.
    void Emit(std::uint32_t byte)
    {
        if (byte == 0)
        {
            ++m_heldZeros;
            return;
        }
        for (; m_heldZeros > 0; --m_heldZeros)
        {
            WriteRaw(0);
        }
        WriteRaw(byte);
        if (byte == kMarkerPrefix)
        {
            WriteRaw(kStuffedByte);
        }
    }

    JbfEncodeContext& m_context;
    std::uint32_t m_heldZeros;
    std::uint32_t m_sc;
    std::uint32_t m_buffer;
};

}  // namespace jbf

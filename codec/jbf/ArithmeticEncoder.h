#pragma once

// The standard's arithmetic coder (INITENC, ENCODE, RENORME, BYTEOUT, FLUSH). A, C and CT are copies of the
// context's registers for the length of one line; nothing takes their address, so the compiler keeps them in
// machine registers. Output goes through a CodeByteWriter.

#include <cstdint>

#include "jbf/CodeByteWriter.h"
#include "jbf/JbfEncoder.h"
#include "jbf/ProbabilityStates.h"

namespace jbf
{

class ArithmeticEncoder
{
public:
    ArithmeticEncoder(JbfEncodeContext& context, CodeByteWriter& writer)
        : m_context(context), m_writer(writer), m_a(context.a), m_c(context.c), m_ct(context.ct)
    {
    }

    ArithmeticEncoder(const ArithmeticEncoder&) = delete;
    ArithmeticEncoder& operator=(const ArithmeticEncoder&) = delete;

    ~ArithmeticEncoder()
    {
        m_context.a = m_a;
        m_context.c = m_c;
        m_context.ct = m_ct;
    }

    void Initialise()
    {
        m_a = kInitialInterval;
        m_c = 0;
        m_ct = kInitialShifts;
        m_writer.Reset();
    }

    // Codes one pixel (0 or 1) in the context whose state byte is given. Forced inline: it is the loop body of
    // every pixel.
    [[gnu::always_inline]] void Encode(std::uint8_t& stateByte, std::uint32_t pixel)
    {
        const std::uint32_t state = stateByte;
        const std::uint32_t qe = kStateByteTables.qe[state];
        m_a -= qe;
        // Laid out for the common case: an MPS that leaves A at or above 0x8000 costs one subtraction and a test.
        if (pixel == (state >> 7)) [[likely]]
        {
            if (m_a >= kMinInterval) [[likely]]
            {
                return;
            }
            if (m_a < qe)
            {
                m_c += m_a;
                m_a = qe;
            }
            stateByte = kStateByteTables.afterMps[state];
        }
        else
        {
            // The LPS takes the upper sub-interval unless that is the smaller one (conditional exchange).
            if (m_a >= qe)
            {
                m_c += m_a;
                m_a = qe;
            }
            stateByte = kStateByteTables.afterLps[state];
        }
        Renormalise();
    }

    // Codes count white pixels in one context, as count calls of Encode(stateByte, 0) would. Where white is the
    // MPS, the MPSs that leave A at or above 0x8000 change nothing but A, so they are taken together.
    [[gnu::always_inline]] void EncodeWhiteRun(std::uint8_t& stateByte, std::uint32_t count)
    {
        while (count > 0)
        {
            const std::uint32_t state = stateByte;
            if ((state & kMpsBit) != 0)
            {
                Encode(stateByte, 0);
                --count;
                continue;
            }
            const std::uint32_t qe = kStateByteTables.qe[state];
            const std::uint32_t quiet = (m_a - kMinInterval) / qe;
            if (count <= quiet)
            {
                m_a -= count * qe;
                return;
            }
            m_a -= quiet * qe;
            count -= quiet;
            // This one brings A below 0x8000 and renormalises.
            Encode(stateByte, 0);
            --count;
        }
    }

    // FLUSH: picks the value in the final interval with the most trailing zero bits, then hands out the rest.
    void Flush()
    {
        const std::uint32_t temp = (m_a - 1 + m_c) & kClearLowBits;
        m_c = temp >= m_c ? temp : temp + kHalfInterval;
        m_writer.Finish(m_c << m_ct);
    }

private:
    static constexpr std::uint32_t kInitialInterval = 0x10000;
    static constexpr std::uint32_t kMinInterval = 0x8000;
    static constexpr std::uint32_t kHalfInterval = 0x8000;
    static constexpr std::uint32_t kInitialShifts = 11;
    static constexpr std::uint32_t kShiftsPerByte = 8;
    static constexpr std::uint32_t kCodeMask = 0x7FFFF;
    static constexpr std::uint32_t kClearLowBits = 0xFFFF0000;
    // A is below 0x8000 here and so has at least 17 leading zero bits of 32; one doubling per bit over 16.
    static constexpr int kIntervalLeadingZeros = 16;

    // RENORME: doubles A and C until A is at least 0x8000, taking out a byte each time CT runs down. The doublings
    // are done at once, up to each byte boundary.
    [[gnu::always_inline]] void Renormalise()
    {
        // A is never 0 here, so the count needs no guard for it.
        std::uint32_t shift = static_cast<std::uint32_t>(__builtin_clz(m_a) - kIntervalLeadingZeros);
        m_a <<= shift;
        while (shift >= m_ct)
        {
            m_c <<= m_ct;
            shift -= m_ct;
            m_writer.TakeByte(m_c >> CodeByteWriter::kByteShift);
            m_c &= kCodeMask;
            m_ct = kShiftsPerByte;
        }
        m_c <<= shift;
        m_ct -= shift;
    }

    JbfEncodeContext& m_context;
    CodeByteWriter& m_writer;
    std::uint32_t m_a;
    std::uint32_t m_c;
    std::uint32_t m_ct;
};

}  // namespace jbf

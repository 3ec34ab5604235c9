/*
 * Cuts a fuzz input into parameter bytes and code streams, and joins streams back into the same
 * layout. The Take methods share one cursor, so the order of calls decides what a byte means. The
 * cursor never passes the size, which keeps the subtractions from wrapping. A failed FuzzCheck
 * aborts instead of throwing, so no catch block can swallow it.
 */
#include "FuzzInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{

std::uint8_t FuzzInput::TakeByte()
{
    return m_position < m_size ? m_data[m_position++] : 0;
}

std::uint16_t FuzzInput::TakeWord()
{
    // Taken in its own statement, because the operands of | have no fixed order of evaluation.
    const std::uint16_t high = TakeByte();
    return static_cast<std::uint16_t>(high << 8 | TakeByte());
}

std::string FuzzInput::TakeBytes(std::size_t count)
{
    const std::size_t n = std::min(count, m_size - m_position);
    std::string bytes(reinterpret_cast<const char*>(m_data + m_position), n);
    m_position += n;
    return bytes;
}

std::string FuzzInput::TakeRest()
{
    return TakeBytes(m_size - m_position);
}

CodeStreams TakeCodeStreams(FuzzInput& input)
{
    std::array<std::uint16_t, kCodeStreams - 1> lengths{};
    for (std::uint16_t& length : lengths)
    {
        length = input.TakeWord();
    }
    CodeStreams streams;
    for (std::size_t k = 0; k < lengths.size(); ++k)
    {
        // A length beyond what is left gives a shorter stream, and later ones come out empty.
        streams[k] = input.TakeBytes(lengths[k]);
    }
    streams[kCodeStreams - 1] = input.TakeRest();
    return streams;
}

std::string JoinCodeStreams(const CodeStreams& streams)
{
    std::string bytes;
    for (int k = 0; k < kCodeStreams - 1; ++k)
    {
        FuzzCheck(streams[k].size() <= UINT16_MAX, "a joined stream is shorter than 64 KiB");
        bytes += static_cast<char>(streams[k].size() >> 8);
        bytes += static_cast<char>(streams[k].size() & 0xFF);
    }
    for (const std::string& stream : streams)
    {
        bytes += stream;
    }
    return bytes;
}

void FuzzCheck(bool condition, const char* promise)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
        std::abort();
    }
}

}  // namespace fuzz

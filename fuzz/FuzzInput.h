// How a fuzz input is taken apart: a few leading bytes choose the parameters, the rest is the outside data. The
// same layout is written by the seed maker, so a seed and a finding read alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz
{

inline constexpr int kCodeStreams = 5;
using CodeStreams = std::array<std::string, kCodeStreams>;

// A cursor over the input. Past the end every byte reads as 0, so any input gives some parameters.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t TakeByte();
    // Big-endian, like the stream lengths the seed maker writes.
    std::uint16_t TakeWord();
    // Up to count bytes, fewer at the end.
    std::string TakeBytes(std::size_t count);
    std::string TakeRest();
    bool AtEnd() const { return m_position == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Five code streams: the lengths of streams 0 to 3 as words, then their bytes, then stream 4 as all that is left.
CodeStreams TakeCodeStreams(FuzzInput& input);
// The bytes that TakeCodeStreams reads back as these streams (each of streams 0 to 3 shorter than 64 KiB).
std::string JoinCodeStreams(const CodeStreams& streams);

// A broken promise of the code under test: names it on standard error and aborts, which is how the fuzzer and
// the replay tests see it.
void FuzzCheck(bool condition, const char* promise);

}  // namespace fuzz

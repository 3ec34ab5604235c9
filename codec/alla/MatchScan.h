#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace alla
{

// Scans for the first byte where two byte strings, or a byte string and a repeated pixel, differ. They compare
// eight bytes at a time and 32 per round, so that long uniform stretches cost little.

inline std::uint64_t load_word(const std::uint8_t* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// The place, in bytes, of the first differing byte of a nonzero XOR of two words loaded from memory.
inline std::size_t first_difference(std::uint64_t difference)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        return static_cast<std::size_t>(std::countr_zero(difference)) / 8;
    }
    else
    {
        return static_cast<std::size_t>(std::countl_zero(difference)) / 8;
    }
}

// Index of the first byte where a and b differ, or count when none does.
inline std::size_t mismatch_bytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    constexpr std::size_t kRound = 32;
    // Past the first rounds, where most runs of text end, the stretch is taken in blocks by the library's
    // comparison, which reads wider than a word and tells only whether they differ; the rounds then find the
    // byte in the first block that does. A white line under a white one is one long stretch.
    constexpr std::size_t kFirstRounds = 2;
    constexpr std::size_t kBlock = 512;
    std::size_t i = 0;
    bool differs = false;
    for (std::size_t round = 0; round < kFirstRounds && i + kRound <= count; ++round, i += kRound)
    {
        const std::uint64_t d0 = load_word(a + i) ^ load_word(b + i);
        const std::uint64_t d1 = load_word(a + i + 8) ^ load_word(b + i + 8);
        const std::uint64_t d2 = load_word(a + i + 16) ^ load_word(b + i + 16);
        const std::uint64_t d3 = load_word(a + i + 24) ^ load_word(b + i + 24);
        differs = (d0 | d1 | d2 | d3) != 0;
        if (differs)
        {
            break;
        }
    }
    while (!differs && i + kBlock <= count && std::memcmp(a + i, b + i, kBlock) == 0)
    {
        i += kBlock;
    }
    for (; i + kRound <= count; i += kRound)
    {
        const std::uint64_t d0 = load_word(a + i) ^ load_word(b + i);
        const std::uint64_t d1 = load_word(a + i + 8) ^ load_word(b + i + 8);
        const std::uint64_t d2 = load_word(a + i + 16) ^ load_word(b + i + 16);
        const std::uint64_t d3 = load_word(a + i + 24) ^ load_word(b + i + 24);
        if ((d0 | d1 | d2 | d3) != 0)
        {
            if (d0 != 0)
            {
                return i + first_difference(d0);
            }
            if (d1 != 0)
            {
                return i + 8 + first_difference(d1);
            }
            if (d2 != 0)
            {
                return i + 16 + first_difference(d2);
            }
            return i + 24 + first_difference(d3);
        }
    }
    for (; i + 8 <= count; i += 8)
    {
        const std::uint64_t d = load_word(a + i) ^ load_word(b + i);
        if (d != 0)
        {
            return i + first_difference(d);
        }
    }
    for (; i < count; ++i)
    {
        if (a[i] != b[i])
        {
            return i;
        }
    }
    return count;
}

// Index of the first byte of a that differs from the repeated pixel whose bytes fill the word pattern, or count.
// The pixel size must divide 8, so that the pattern lines up with every word of a that starts on a pixel.
inline std::size_t mismatch_pattern(const std::uint8_t* a, std::uint64_t pattern, std::size_t count)
{
    constexpr std::size_t kRound = 32;
    // As mismatch_bytes does, with the stretch compared to itself a word further on: once the word before a
    // block holds the pattern, a block equal to the bytes a word behind it holds nothing else.
    constexpr std::size_t kFirstRounds = 2;
    constexpr std::size_t kBlock = 512;
    std::size_t i = 0;
    bool differs = false;
    for (std::size_t round = 0; round < kFirstRounds && i + kRound <= count; ++round, i += kRound)
    {
        const std::uint64_t d0 = load_word(a + i) ^ pattern;
        const std::uint64_t d1 = load_word(a + i + 8) ^ pattern;
        const std::uint64_t d2 = load_word(a + i + 16) ^ pattern;
        const std::uint64_t d3 = load_word(a + i + 24) ^ pattern;
        differs = (d0 | d1 | d2 | d3) != 0;
        if (differs)
        {
            break;
        }
    }
    while (!differs && i >= sizeof(pattern) && i + kBlock <= count &&
           std::memcmp(a + i - sizeof(pattern), a + i, kBlock) == 0)
    {
        i += kBlock;
    }
    for (; i + kRound <= count; i += kRound)
    {
        const std::uint64_t d0 = load_word(a + i) ^ pattern;
        const std::uint64_t d1 = load_word(a + i + 8) ^ pattern;
        const std::uint64_t d2 = load_word(a + i + 16) ^ pattern;
        const std::uint64_t d3 = load_word(a + i + 24) ^ pattern;
        if ((d0 | d1 | d2 | d3) != 0)
        {
            if (d0 != 0)
            {
                return i + first_difference(d0);
            }
            if (d1 != 0)
            {
                return i + 8 + first_difference(d1);
            }
            if (d2 != 0)
            {
                return i + 16 + first_difference(d2);
            }
            return i + 24 + first_difference(d3);
        }
    }
    for (; i + 8 <= count; i += 8)
    {
        const std::uint64_t d = load_word(a + i) ^ pattern;
        if (d != 0)
        {
            return i + first_difference(d);
        }
    }
    std::uint8_t tail[8];
    std::memcpy(tail, &pattern, sizeof(tail));
    for (std::size_t k = 0; i < count; ++i, ++k)
    {
        if (a[i] != tail[k])
        {
            return i;
        }
    }
    return count;
}

// A pixel of size bytes (1, 2, 4 or 8) repeated over a word, in memory order.
inline std::uint64_t repeat_pixel(const std::uint8_t* pixel, std::size_t size)
{
    std::uint8_t bytes[8];
    for (std::size_t i = 0; i < sizeof(bytes); ++i)
    {
        bytes[i] = pixel[i % size];
    }
    return load_word(bytes);
}

}  // namespace alla

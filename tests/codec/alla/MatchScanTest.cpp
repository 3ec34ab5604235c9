// The scans for the first differing byte, against a plain byte loop: every length around the scans' word,
// round and block sizes, and a difference at every place where one of their loops hands over to the next.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "alla/MatchScan.h"

namespace
{

std::size_t PlainMismatch(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i])
    {
        ++i;
    }
    return i;
}

// Lengths and places around 8 (a word), 32 (a round), 64 (the first rounds) and 512 (a block).
const std::vector<std::size_t> kLengths = {0,  1,  7,   8,   9,   31,   32,   33,   63,
                                           64, 65, 575, 576, 577, 1088, 1100, 2048, 20400};

std::vector<std::size_t> PlacesIn(std::size_t length)
{
    std::vector<std::size_t> places;
    for (const std::size_t place :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{31}, std::size_t{32},
          std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{100}, std::size_t{575}, std::size_t{576},
          std::size_t{577}, std::size_t{1087}, std::size_t{1088}, std::size_t{2047}, length / 2, length - 1})
    {
        if (place < length)
        {
            places.push_back(place);
        }
    }
    return places;
}

TEST(MatchScan, FindsTheFirstDifferenceAsAPlainLoopDoes)
{
    for (const std::size_t length : kLengths)
    {
        std::vector<std::uint8_t> a(length, 0xFF);
        std::vector<std::uint8_t> b(length, 0xFF);
        ASSERT_EQ(alla::mismatch_bytes(a.data(), b.data(), length), length);
        for (const std::size_t place : PlacesIn(length))
        {
            b = a;
            b[place] = 0x7F;
            EXPECT_EQ(alla::mismatch_bytes(a.data(), b.data(), length), place)
                << "length " << length << ", place " << place;
            // A second difference further on is not found first.
            if (place + 3 < length)
            {
                b[place + 3] = 0x00;
                EXPECT_EQ(alla::mismatch_bytes(a.data(), b.data(), length), PlainMismatch(a, b))
                    << "length " << length << ", places " << place << " and " << place + 3;
            }
        }
    }
}

TEST(MatchScan, FindsTheFirstByteThatBreaksARepeatedPixel)
{
    const std::uint8_t pixel[4] = {0x10, 0x20, 0x30, 0x40};
    const std::uint64_t pattern = alla::repeat_pixel(pixel, sizeof(pixel));
    for (const std::size_t length : kLengths)
    {
        std::vector<std::uint8_t> repeated(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            repeated[i] = pixel[i % sizeof(pixel)];
        }
        ASSERT_EQ(alla::mismatch_pattern(repeated.data(), pattern, length), length);
        for (const std::size_t place : PlacesIn(length))
        {
            std::vector<std::uint8_t> a = repeated;
            a[place] ^= 0x01;
            EXPECT_EQ(alla::mismatch_pattern(a.data(), pattern, length), PlainMismatch(a, repeated))
                << "length " << length << ", place " << place;
            // A stretch that repeats itself with another period is no run of the pixel.
            if (place + 8 < length)
            {
                a[place + 8] ^= 0x01;
                EXPECT_EQ(alla::mismatch_pattern(a.data(), pattern, length), place);
            }
        }
    }
}

}  // namespace

/*
 * Tests the helpers for strings, global memory, host addresses and growable buffers by their
 * results and, for some errors, by the line logged before the exception. A log consumer is
 * therefore created ahead of the call that should throw. The tests pass no state to each other:
 * the heap switch is turned on just before the call that must fail and off again before anything
 * is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include <tesklayer/Host.h>

#include "FakePipeline.h"
#include "net/Network.h"
#include "utility/HeapStringBuffer.h"
#include "utility/SafeHGlobal.h"
#include "utility/StringUtility.h"

namespace
{

using base::utility::Range;
using base::utility::StringValidator;

TEST(StringValidator, ChecksEveryCharacterAgainstTheRanges)
{
    // Without ranges any text is valid, even an empty one; with ranges an empty text is not. Both
    // ends of a range count: 32 passes Range(32, 32), while 255 lies just past 254 and a tab, 9,
    // lies below 32. A character needs to fit only one range, as "x9" shows.
    const struct
    {
        const wchar_t* text;
        std::vector<Range> ranges;
        bool valid;
    } kCases[] = {
        {L"", {Range(32, 254)}, false},
        {L"", {}, true},
        {L"anything", {}, true},
        {L"   ", {Range(32, 32)}, true},
        {L" a ", {Range(32, 32)}, false},
        {L"caf\u00e9", {Range(32, 254)}, true},
        {L"\u00ff", {Range(32, 254)}, false},
        {L"tab\t", {Range(32, 254)}, false},
        {L"x9", {Range('a', 'z'), Range('0', '9')}, true},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(StringValidator::Validate(c.text, c.ranges), c.valid) << testing::PrintToString(std::wstring(c.text));
    }
    EXPECT_THROW(StringValidator::Validate(nullptr, {}), std::invalid_argument);
}

TEST(StringUtility, ConvertsWithTheTerminator)
{
    using base::utility::StringUtility;
    // A null buffer of size 0 asks for the length needed: the accented letter takes two bytes in
    // UTF-8, so 2 + 1 + 2 and the terminator make 6.
    EXPECT_EQ(StringUtility::WideToUtf8(L"\u00e9t\u00e9", nullptr, 0), 6);
    char buffer[8];
    // One byte each for the two characters plus the terminator. 0x80 is the euro sign in code page
    // 1252, not in Latin-1.
    EXPECT_EQ(StringUtility::WideToAnsi(L"\u00e9\u20ac", buffer, 8), 3);
    EXPECT_EQ(std::string(buffer), "\xE9\x80");
    EXPECT_THROW(StringUtility::WideToUtf8(nullptr, buffer, 8), std::invalid_argument);
}

TEST(SafeHGlobal, AStreamTakesTheBlockOver)
{
    base::utility::SafeHGlobal memory(16);
    {
        // The inner scope ends the lock before the block is handed over to the stream.
        const auto lock = memory.Lock();
        // 15 characters and their terminator fill the block exactly, so what is read back can be
        // compared as a C string.
        std::memcpy(lock->Get(), "sixteen bytes!!", 16);
    }
    Microsoft::WRL::ComPtr<IStream> stream;
    memory.CreateStream(stream.ReleaseAndGetAddressOf());
    char buffer[16];
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, 16, &read), S_OK);
    EXPECT_STREQ(buffer, "sixteen bytes!!");
}

TEST(IPAddress, WritesItsOctetsInTheRadix)
{
    const std::uint8_t octets[4] = {192, 168, 1, 10};
    std::uint32_t value = 0;
    // Copying the bytes keeps the first octet first in memory, which is network order on any
    // machine.
    std::memcpy(&value, octets, 4);
    base::net::IPAddress address(value);
    EXPECT_STREQ(address.ToString(10, L'.'), L"192.168.1.10");
    EXPECT_STREQ(address.ToString(16, L'.'), L"c0.a8.1.a");
    // Radix 17 selects upper-case hex, and a separator of 0 leaves none. Octets are not padded, so
    // C0, A8, 1 and A run together.
    EXPECT_STREQ(address.ToString(17, 0), L"C0A81A");
    testing_support::CapturingLogConsumer log;
    EXPECT_THROW(address.ToString(8, L'.'), std::invalid_argument);
    EXPECT_TRUE(log.Contains("undefined radix id."));
}

TEST(WsaWrapper, ResolvesTheNarrowHostName)
{
    base::net::WsaWrapper winsock(MAKEWORD(2, 2));
    const sockaddr_in* address = winsock.GetHostAddress("localhost");
    ASSERT_NE(address, nullptr);
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    // sin_addr is in network order, so its bytes compare directly with the octets as written.
    EXPECT_EQ(std::memcmp(&address->sin_addr.s_addr, loopback, 4), 0);
    testing_support::CapturingLogConsumer log;
    EXPECT_THROW(winsock.GetHostAddress(nullptr), std::invalid_argument);
    EXPECT_TRUE(log.Contains("pHost Name is null."));
}

TEST(HeapStringBuffer, GrowsByDoublingFrom128)
{
    base::utility::HeapStringBuffer<wchar_t> buffer;
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.Capacity(), 128u);
    // 127 characters and a terminator just fill 128, so nothing grows. The later 300 need 301, and
    // doubling passes 256 to reach 512.
    buffer.Reserve(127);
    EXPECT_EQ(buffer.Capacity(), 128u);
    buffer.Assign(L"psk");
    buffer.Append(L":");
    EXPECT_EQ(buffer.GetLength(), 4);
    buffer.Reserve(300);
    EXPECT_EQ(buffer.Capacity(), 512u);
    EXPECT_STREQ(buffer.Get(), L"psk:");
    // Removes the colon at index 3 and returns the new length.
    EXPECT_EQ(buffer.Delete(3, 1), 3);
    EXPECT_STREQ(buffer.Get(), L"psk");

    base::utility::HeapStringBuffer<char> narrow;
    narrow.Format("%s", std::string(200, 'x').c_str());
    EXPECT_EQ(narrow.Capacity(), 256u);
    EXPECT_EQ(narrow.GetLength(), 200);
    narrow.Assign("abc");
    // The start of -3 acts as index 0 here: "ab" goes, and the one character left is the length
    // returned.
    EXPECT_EQ(narrow.Delete(-3, 2), 1);
    EXPECT_STREQ(narrow.Get(), "c");

    base::utility::HeapStringBuffer<wchar_t> formatted;
    formatted.Format(L"%s:%i", L"psf", 12);
    EXPECT_STREQ(formatted.Get(), L"psf:12");
}

TEST(HeapStringBuffer, KeepsItsTextWhenTheHeapCannotMakeRoomForTheTerminator)
{
    // A text that fills the capacity exactly still needs one more character for its terminator, and the heap
    // refuses the larger block: the buffer keeps what it held, and nothing is written past its block.
    base::utility::HeapStringBuffer<char> assigned;
    assigned.Assign("abc");
    tesklayer::FailHeapAllocations(1);
    assigned.Assign(std::string(128, 'x').c_str());
    // Switched off before the checks, so that the refusal hits the assignment alone.
    tesklayer::FailHeapAllocations(0);
    EXPECT_STREQ(assigned.Get(), "abc");
    EXPECT_EQ(assigned.Capacity(), 128u);

    base::utility::HeapStringBuffer<wchar_t> appended;
    appended.Assign(L"abc");
    tesklayer::FailHeapAllocations(1);
    // The 3 characters held and 125 more make 128, which leaves no room for the terminator and
    // forces the growth that is refused.
    appended.Append(std::wstring(125, L'y').c_str());
    tesklayer::FailHeapAllocations(0);
    EXPECT_STREQ(appended.Get(), L"abc");
    EXPECT_EQ(appended.Capacity(), 128u);
    // With memory again, both grow as ever.
    appended.Append(std::wstring(125, L'y').c_str());
    // The same append now goes through: 129 characters with the terminator double the capacity to
    // 256.
    EXPECT_EQ(appended.GetLength(), 128);
    EXPECT_EQ(appended.Capacity(), 256u);
}

}  // namespace

/*
 * Checks the logging functions through registered consumers: how text is formatted, who receives
 * it, and what happens when a consumer, a caller or the heap fails. A CapturingLogConsumer
 * registers itself when constructed and leaves when its scope ends, so where it is declared
 * decides which lines it sees. Each test leaves the registry as it found it, which the test
 * without a consumer depends on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FailingAllocations.h"
#include "FakePipeline.h"
#include "logging/Log.h"

namespace
{

using base::logging::Log;
using base::logging::LogWithLocation;
using testing_support::CapturingLogConsumer;

// Fails for both widths. Its constructor does not register it, so a test can also use it as an
// object the registry has never met.
class ThrowingConsumer final : public base::logging::ILogConsumer
{
public:
    void Write(int, const std::string&) override { throw std::runtime_error("consumer failed"); }
    void Write(int, const std::wstring&) override { throw std::runtime_error("consumer failed"); }
};

TEST(Log, FormatsOnceAndPassesTextThrough)
{
    CapturingLogConsumer consumer;
    Log(4, "%d%% of %s", 50, "file%dname");
    LogWithLocation(3, "src/x.cpp", 12, E_POINTER, "%s", "ptr");
    LogWithLocation(4, "src/y.cpp", 7, 0, "done");
    ASSERT_EQ(consumer.lines.size(), 3u);
    // A formatted text that itself holds a percent sign reaches the consumer unchanged.
    EXPECT_EQ(consumer.lines[0], "50% of file%dname");
    // The error code appears as a signed number and in hex: 0x80004003 read as signed 32 bits is
    // -2147467261. The located form also adds the line end, which plain Log does not.
    EXPECT_EQ(consumer.lines[1], "src/x.cpp(12) : ErrorID:-2147467261(0x80004003) ptr\n");
    EXPECT_EQ(consumer.lines[2], "src/y.cpp(7) : ErrorID:0(0x0) done\n");
    EXPECT_EQ(consumer.levels, (std::vector<int>{4, 3, 4}));
}

TEST(Log, WideFormsTakeWideStrings)
{
    CapturingLogConsumer consumer;
    // In a wide format %s takes a wide string here, as in Microsoft's runtime; standard C would
    // want %ls.
    LogWithLocation(4, L"src/w.cpp", 3, 0, L"%s and %d", L"wide \u00e9", 5);
    ASSERT_EQ(consumer.wideLines.size(), 1u);
    EXPECT_EQ(consumer.wideLines[0], L"src/w.cpp(3) : ErrorID:0(0x0) wide \u00e9 and 5\n");
}

TEST(Log, AFailingConsumerKeepsNoOtherFromItsLine)
{
    ThrowingConsumer first;
    base::logging::RegisterLogConsumer(&first);
    {
        CapturingLogConsumer second;
        EXPECT_NO_THROW(Log(2, "still here"));
        EXPECT_EQ(second.lines, std::vector<std::string>{"still here"});
    }
    base::logging::UnregisterLogConsumer(&first);
}

TEST(Log, RegistryRefusesDuplicatesAndStrangers)
{
    CapturingLogConsumer consumer;
    // The constructor has already registered this object, so this is a second attempt. The single
    // line counted below shows that the refusal left no double entry.
    EXPECT_THROW(base::logging::RegisterLogConsumer(&consumer), std::logic_error);
    ThrowingConsumer stranger;
    EXPECT_THROW(base::logging::UnregisterLogConsumer(&stranger), std::logic_error);
    Log(4, "once");
    EXPECT_EQ(consumer.lines.size(), 1u);
}

TEST(Log, WithoutMemoryALineIsDroppedAndNothingThrows)
{
    CapturingLogConsumer consumer;
    // Kept in a plain bool and checked after the scope, since reporting a failure may itself need
    // memory.
    bool threw = false;
    {
        testing_support::FailingAllocations noMemory;
        try
        {
            Log(2, "%s", "lost");
            LogWithLocation(2, "src/x.cpp", 1, E_FAIL, "lost");
            LogWithLocation(2, L"src/x.cpp", 1, E_FAIL, L"lost");
            base::logging::LogText(2, "lost");
        }
        catch (...)
        {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(consumer.lines.empty());
    EXPECT_TRUE(consumer.wideLines.empty());
}

TEST(Log, NoConsumerIsNoError)
{
    EXPECT_NO_THROW(Log(2, "nobody listens"));
}

TEST(Log, LongTextsAreDeliveredWholeUpToTheBufferAndCutBeyond)
{
    CapturingLogConsumer consumer;
    // 32767 characters is the longest text delivered whole; of the 40000 below, the first 32767
    // arrive and the rest is dropped without an error.
    const std::string fits(32767, 'a');
    const std::string tooLong(40000, 'b');
    Log(4, "%s", fits.c_str());
    Log(4, "%s", tooLong.c_str());
    ASSERT_EQ(consumer.lines.size(), 2u);
    EXPECT_EQ(consumer.lines[0], fits);
    EXPECT_EQ(consumer.lines[1], std::string(32767, 'b'));
}

TEST(Log, NullFormatIsTheCallersError)
{
    CapturingLogConsumer consumer;
    // The cast picks the narrow overload, as a bare nullptr would fit the wide one equally well.
    // The error is logged before it is thrown, so the consumer holds it.
    EXPECT_THROW(LogWithLocation(2, static_cast<const char*>(nullptr), 1, 0, "x"), std::invalid_argument);
    ASSERT_FALSE(consumer.lines.empty());
    EXPECT_NE(consumer.lines[0].find(" : pFileName is null.\n"), std::string::npos);
}

}  // namespace

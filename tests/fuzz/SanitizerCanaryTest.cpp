// A sanitized build must stop at the very faults its sanitizers are there for, or its green run means nothing:
// a misspelt option or a recovering sanitizer would let every test pass. Each case plants one fault in a child
// process and expects it to die with the sanitizer's report.
//
// The sanitizers are those the build was configured with; make sanitize also names the ones it expects in
// TESK_SANITIZERS_EXPECTED, so that a build that lost them fails here instead of passing unsanitized.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

// The sanitizers this run must show at work.
std::string Expected()
{
    const char* expected = std::getenv("TESK_SANITIZERS_EXPECTED");
    return expected != nullptr ? expected : TESK_SANITIZERS;
}

bool Expects(const char* sanitizer)
{
    return Expected().find(sanitizer) != std::string::npos;
}

void OverflowTheHeap()
{
    char* bytes = new char[8];
    volatile int past = 8;
    bytes[past] = 1;
    delete[] bytes;
}

int OverflowASignedInteger()
{
    volatile int largest = INT_MAX;
    return largest + 1;
}

void* volatile g_block = nullptr;

void LeakAndCheck()
{
    g_block = std::malloc(64);
    g_block = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

int g_unguarded = 0;

void RaceTwoThreads()
{
    std::thread one([] { ++g_unguarded; });
    std::thread two([] { ++g_unguarded; });
    one.join();
    two.join();
}

TEST(SanitizerCanary, AddressSanitizerStopsAHeapOverflow)
{
    if (!Expects("address"))
    {
        GTEST_SKIP() << "not an address-sanitized build";
    }
    EXPECT_DEATH(OverflowTheHeap(), "heap-buffer-overflow");
}

TEST(SanitizerCanary, LeakCheckingFindsALostBlock)
{
    if (!Expects("address"))
    {
        GTEST_SKIP() << "not an address-sanitized build";
    }
    EXPECT_DEATH(LeakAndCheck(), "detected memory leaks");
}

TEST(SanitizerCanary, UndefinedBehaviourSanitizerStopsASignedOverflow)
{
    if (!Expects("undefined"))
    {
        GTEST_SKIP() << "not an undefined-behaviour-sanitized build";
    }
    EXPECT_DEATH(OverflowASignedInteger(), "signed integer overflow");
}

TEST(SanitizerCanary, ThreadSanitizerStopsADataRace)
{
    if (!Expects("thread"))
    {
        GTEST_SKIP() << "not a thread-sanitized build";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RaceTwoThreads();
            std::exit(0);
        },
        "data race");
}

}  // namespace

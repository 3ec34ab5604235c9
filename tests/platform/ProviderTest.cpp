/*
 * Checks that a print ticket provider serves the user who opened it and refuses others, and that
 * its calls reject bad arguments with the right codes. ActingFor sets the calling thread's user
 * for a scope, and UseProvider then makes a merge call and a capabilities call under that user.
 * The user belongs to the thread, so the order of scopes and calls decides each expected result.
 * One test repeats this on several threads at once, each with its own user and provider.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <tesklayer/Host.h>

#include "TicketTesting.h"

namespace
{

using namespace tickettesting;

const std::string kTicket = Ticket(Feature("psk:PageMediaSize", "psk:ISOA4"));

// Runs the provider's two calls and answers their results.
std::pair<HRESULT, HRESULT> UseProvider(HPTPROVIDER provider)
{
    // Each call gets streams of its own, since reading moves a stream's position. The temporary
    // ticket streams live to the end of the full expression and so outlast the call that reads
    // them.
    auto result = StreamOver("");
    auto capabilities = StreamOver("");
    Message mergeMessage;
    Message capabilitiesMessage;
    const HRESULT merged = PTMergeAndValidatePrintTicket(provider, StreamOver(kTicket).Get(), StreamOver(kTicket).Get(),
                                                         kPTJobScope, result.Get(), &mergeMessage);
    const HRESULT asked =
        PTGetPrintCapabilities(provider, StreamOver(kTicket).Get(), capabilities.Get(), &capabilitiesMessage);
    return {merged, asked};
}

// Makes the calling thread act for a user while the object lives. It must be destroyed on the
// thread that made it, because both calls to SetThreadToken address the current thread.
class ActingFor
{
public:
    explicit ActingFor(const std::wstring& user) : m_token(tesklayer::CreateUserToken(user))
    {
        EXPECT_TRUE(SetThreadToken(nullptr, m_token));
    }
    ~ActingFor()
    {
        // Reverting is a step of its own: closing the token alone would leave the thread acting
        // for its user.
        SetThreadToken(nullptr, nullptr);
        tesklayer::CloseUserToken(m_token);
    }
    ActingFor(const ActingFor&) = delete;
    ActingFor& operator=(const ActingFor&) = delete;

private:
    HANDLE m_token;
};

TEST(Provider, ServesOnlyTheUserWhoOpenedIt)
{
    // Declared outside the scopes, so the handle opened as alice is still there when the process
    // and bob try it.
    HPTPROVIDER provider = nullptr;
    {
        ActingFor alice(L"alice");
        ASSERT_EQ(PTOpenProvider(L"TESK", 1, &provider), S_OK);
        EXPECT_EQ(UseProvider(provider), std::make_pair(S_PT_NO_CONFLICT, S_OK));
    }
    EXPECT_EQ(UseProvider(provider), std::make_pair(E_ACCESSDENIED, E_ACCESSDENIED)) << "as the process";
    {
        ActingFor bob(L"bob");
        EXPECT_EQ(UseProvider(provider), std::make_pair(E_ACCESSDENIED, E_ACCESSDENIED)) << "as bob";
        // A refused close leaves the provider open, so the process can still close it below. After
        // that the answer changes from E_ACCESSDENIED to E_HANDLE.
        EXPECT_EQ(PTCloseProvider(provider), E_ACCESSDENIED);
    }
    // The process closes what it holds; a closed handle is no provider.
    EXPECT_EQ(PTCloseProvider(provider), S_OK);
    EXPECT_EQ(UseProvider(provider), std::make_pair(E_HANDLE, E_HANDLE));
    EXPECT_EQ(PTCloseProvider(provider), E_HANDLE);
}

// Pipeline threads impersonate their own users at once; each must keep its own.
TEST(Provider, ThreadsActForTheirOwnUsers)
{
    constexpr int kThreads = 8;
    constexpr int kCalls = 20;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    // Shared by all the threads, hence atomic; the thread number is captured by value because the
    // loop goes on changing it.
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&failures, t]
            {
                // Declared before the provider is opened, so the early return below also gives the
                // user back.
                ActingFor user(L"user" + std::to_wstring(t));
                HPTPROVIDER provider = nullptr;
                if (PTOpenProvider(L"TESK", 1, &provider) != S_OK)
                {
                    ++failures;
                    return;
                }
                for (int i = 0; i < kCalls; ++i)
                {
                    if (UseProvider(provider) != std::make_pair(S_PT_NO_CONFLICT, S_OK))
                    {
                        ++failures;
                    }
                }
                if (PTCloseProvider(provider) != S_OK)
                {
                    ++failures;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
}

TEST(Provider, RefusesWhatItCannotOpen)
{
    // Starts as a non-null value, so the check after the failed open shows that the call itself
    // set it to null.
    HPTPROVIDER provider = reinterpret_cast<HPTPROVIDER>(1);
    EXPECT_EQ(PTOpenProvider(L"", 1, &provider), E_INVALIDARG);
    EXPECT_EQ(provider, nullptr);
    EXPECT_EQ(PTOpenProvider(nullptr, 1, &provider), E_INVALIDARG);
    EXPECT_EQ(PTOpenProvider(L"TESK", 2, &provider), E_INVALIDARG);
    EXPECT_EQ(PTOpenProvider(L"TESK", 1, nullptr), E_POINTER);

    DWORD used = 0;
    EXPECT_EQ(PTOpenProviderEx(L"TESK", 0, 0, &provider, &used), E_INVALIDARG);
    // The caller accepts versions up to 3 and prefers 1; the version used is 1. A highest version
    // of 0 leaves nothing to open.
    ASSERT_EQ(PTOpenProviderEx(L"TESK", 3, 1, &provider, &used), S_OK);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(PTCloseProvider(provider), S_OK);

    EXPECT_EQ(PTReleaseMemory(nullptr), S_OK);
    // An address that the provider did not allocate must be refused, not freed.
    int notOurs = 0;
    EXPECT_EQ(PTReleaseMemory(&notOurs), E_INVALIDARG);
}

TEST(Provider, ChecksItsArguments)
{
    OpenProvider provider;
    auto result = StreamOver("");
    Message message;
    EXPECT_EQ(PTMergeAndValidatePrintTicket(provider.Get(), nullptr, StreamOver(kTicket).Get(), kPTJobScope,
                                            result.Get(), &message),
              E_POINTER);
    EXPECT_FALSE(message.Empty());
    // The scopes run from 0 to 2, so 3 is the first value outside them.
    EXPECT_EQ(PTMergeAndValidatePrintTicket(provider.Get(), StreamOver(kTicket).Get(), StreamOver(kTicket).Get(),
                                            static_cast<EPrintTicketScope>(3), result.Get(), &message),
              E_INVALIDARG);
    EXPECT_EQ(PTGetPrintCapabilities(provider.Get(), nullptr, result.Get(), &message), E_POINTER);
    // None of the three failed calls wrote to the result stream.
    EXPECT_EQ(Contents(result.Get()), "");
    // The message is optional, and null again after a success.
    EXPECT_EQ(PTGetPrintCapabilities(provider.Get(), StreamOver(kTicket).Get(), result.Get(), nullptr), S_OK);
    // The message still comes from a failure above, so finding it empty afterwards shows that the
    // successful call reset it.
    EXPECT_EQ(PTGetPrintCapabilities(provider.Get(), StreamOver(kTicket).Get(), StreamOver("").Get(), &message), S_OK);
    EXPECT_TRUE(message.Empty());
}

}  // namespace

/*
 * Checks how a thread takes on a token's user through SetThreadToken and how
 * tesklayer::ImpersonatedUser then names that user; an empty name means that the thread acts for
 * the process. The acting user is state of the calling thread and outlives a test's body, so the
 * tests that set it end by passing a null token. Refused calls are checked for both their error
 * code and the unchanged user.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <tesklayer/Host.h>

namespace
{

// Tokens made for a test and closed at its end.
class UserToken
{
public:
    explicit UserToken(const std::wstring& user) : m_token(tesklayer::CreateUserToken(user)) {}
    ~UserToken() { tesklayer::CloseUserToken(m_token); }
    // A copy would close the same handle a second time in its destructor.
    UserToken(const UserToken&) = delete;
    UserToken& operator=(const UserToken&) = delete;
    HANDLE Get() const { return m_token; }

private:
    HANDLE m_token;
};

TEST(Impersonation, ThreadActsForTheTokensUserUntilReverted)
{
    UserToken alice(L"alice");
    UserToken bob(L"bob");
    ASSERT_NE(alice.Get(), nullptr);
    ASSERT_NE(alice.Get(), bob.Get());
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"");

    ASSERT_TRUE(SetThreadToken(nullptr, alice.Get()));
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"alice");
    // Another thread still acts for the process.
    std::wstring seenElsewhere = L"unset";
    // The join comes before the string is read, so the two threads never touch it at the same
    // time.
    std::thread([&] { seenElsewhere = tesklayer::ImpersonatedUser(); }).join();
    EXPECT_EQ(seenElsewhere, L"");

    // A null thread pointer means the calling thread; this passes that thread by its handle
    // instead. Bob replaces alice directly, with no revert in between.
    HANDLE self = GetCurrentThread();
    ASSERT_TRUE(SetThreadToken(&self, bob.Get()));
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"bob");

    ASSERT_TRUE(SetThreadToken(nullptr, nullptr));
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"");
}

TEST(Impersonation, UnknownTokensAndThreadsAreInvalidHandles)
{
    UserToken alice(L"alice");
    HANDLE closed = tesklayer::CreateUserToken(L"carol");
    tesklayer::CloseUserToken(closed);
    HANDLE otherThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x1234));

    const struct
    {
        const char* what;
        HANDLE* thread;
        HANDLE token;
    } kCases[] = {
        {"closed token", nullptr, closed},
        {"never a token", nullptr, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x7777))},
        {"another thread", &otherThread, alice.Get()},
    };
    for (const auto& c : kCases)
    {
        // Clears the error, so a code left by the previous row cannot satisfy the check below.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SetThreadToken(c.thread, c.token)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
        EXPECT_EQ(tesklayer::ImpersonatedUser(), L"") << c.what;
    }
}

TEST(Impersonation, ClosingTheTokenKeepsTheThreadActingForItsUser)
{
    HANDLE token = tesklayer::CreateUserToken(L"dave");
    ASSERT_TRUE(SetThreadToken(nullptr, token));
    tesklayer::CloseUserToken(token);
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"dave");
    // The closed handle is no token any more, and a new token never takes its number.
    HANDLE next = tesklayer::CreateUserToken(L"erin");
    EXPECT_NE(next, token);
    EXPECT_FALSE(SetThreadToken(nullptr, token));
    EXPECT_EQ(tesklayer::ImpersonatedUser(), L"dave");
    tesklayer::CloseUserToken(next);
    ASSERT_TRUE(SetThreadToken(nullptr, nullptr));
}

TEST(Impersonation, AnEmptyUserHasNoToken)
{
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(tesklayer::CreateUserToken(L""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace

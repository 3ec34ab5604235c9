// Starting programs: the words a command line gives a program, the exit code as the platform reports it, and what a
// program inherits.
#include <tesklayer/Host.h>
#include <windows.h>

// System headers last: their macros must not reach the platform's declarations.
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

// The test's own folder, removed when the tests end.
fs::path Folder()
{
    // The folder is made at the first call and shared by later ones; the static object's
    // destructor removes it at exit. The process id keeps test programs that run at the same time
    // apart.
    struct Owned
    {
        fs::path path = fs::temp_directory_path() / ("process-test-" + std::to_string(::getpid()));
        Owned() { fs::create_directories(path); }
        ~Owned()
        {
            // The overload with an error code reports a failed removal without throwing, which
            // would end the program if it happened in a destructor.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Owned folder;
    return folder.path;
}

// Empty words stay as empty lines. A file that cannot be opened gives an empty vector, on which
// the callers' at() throws and fails the test.
std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

struct Started
{
    bool started = false;
    // Filled in when the start failed; exitCode has a meaning when it succeeded.
    DWORD lastError = 0;
    std::int32_t exitCode = 0;
};

// Runs a command line to its end and closes both handles, so a program's report file is complete
// when this returns.
Started Start(const std::wstring& commandLine, BOOL inheritHandles = FALSE)
{
    // CreateProcessW takes a writable, terminated buffer, which the constant string cannot offer.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    Started run;
    run.started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles, 0, nullptr, nullptr, &startup, &process);
    if (!run.started)
    {
        run.lastError = GetLastError();
        return run;
    }
    // The exit code is final after the wait; before it, a running program would report
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    run.exitCode = static_cast<std::int32_t>(code);
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
    return run;
}

std::wstring Wide(const fs::path& path)
{
    return tesklayer::WidePath(path.string());
}

TEST(Process, GivesTheProgramTheWordsOfItsCommandLine)
{
    const fs::path out = Folder() / "words";
    const std::wstring probe = L"\"" + Wide(PROCESS_PROBE) + L"\" \"" + Wide(out) + L"\" ";
    const struct
    {
        const wchar_t* arguments;
        std::vector<std::string> words;
    } kCases[] = {
        {L"a  b\tc", {"a", "b", "c"}},
        {L"\"a b\" \"\" c", {"a b", "", "c"}},
        {L"a\\b c\\\\d", {"a\\b", "c\\\\d"}},
        {L"\"a\\\"b\" c\\\"d", {"a\"b", "c\"d"}},
        {L"\"a\\\\\" b", {"a\\", "b"}},
        {L"\"a\"\"b\" x\"y z\"w", {"a\"b", "xy zw"}},
        {L"/save \"/t/ä ö.tmp\" 2", {"/save", "/t/ä ö.tmp", "2"}},
    };
    for (const auto& row : kCases)
    {
        const Started run = Start(probe + row.arguments);
        ASSERT_TRUE(run.started) << run.lastError;
        std::vector<std::string> lines = Lines(out);
        // Guards the iterator three lines in, which would run past the end of a shorter report.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], PROCESS_PROBE);  // the program's own name, as the command line quoted it
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), row.words);
    }
}

TEST(Process, ReportsTheExitStatusSignedAndADeathBySignalNegative)
{
    const fs::path out = Folder() / "exit";
    const std::wstring probe = L"\"" + Wide(PROCESS_PROBE) + L"\" \"" + Wide(out) + L"\" ";
    // The low byte of the status is read as a signed number: 127 stays 127, 128 becomes -128 and
    // 255 becomes -1. A program ended by signal 9 reports -9.
    const struct
    {
        const wchar_t* arguments;
        std::int32_t exitCode;
    } kCases[] = {
        {L"exit 0", 0},      {L"exit 1", 1},          {L"exit 127", 127},       {L"exit 255", -1},
        {L"exit 128", -128}, {L"signal 9", -SIGKILL}, {L"signal 15", -SIGTERM},
    };
    for (const auto& row : kCases)
    {
        const Started run = Start(probe + row.arguments);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, row.exitCode) << std::string(row.arguments, row.arguments + std::wcslen(row.arguments));
    }
}

TEST(Process, EndingTheStartedProgramsEndsAWaitAtOnce)
{
    const fs::path out = Folder() / "sleep";
    std::wstring line = L"\"" + Wide(PROCESS_PROBE) + L"\" \"" + Wide(out) + L"\" sleep 60";
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // The probe sleeps for 60 seconds, so a wait of 100 milliseconds runs out and shows that the
    // program is still alive.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT));

    // It does not matter whether this thread waits before or after the program ends, since an
    // ended process satisfies a wait at any time. The join must come before the handles are
    // closed, as the thread uses one of them.
    std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0); });
    tesklayer::EndStartedPrograms();
    waiter.join();
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(static_cast<std::int32_t>(code), -SIGTERM);
    // An ended program is not signalled again, and its handles close as ever.
    tesklayer::EndStartedPrograms();
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
}

TEST(Process, AnUnquotedPathEndsAtItsFirstBlank)
{
    // A program "a" beside a folder "a b" that holds the program meant. Unquoted, "a" starts and takes "b/probe"
    // for its first argument, the file it reports to, which lies in the current folder.
    const fs::path folder = Folder() / "blank";
    fs::create_directories(folder / "a b");
    fs::create_directories(folder / "b");
    fs::copy_file(PROCESS_PROBE, folder / "a", fs::copy_options::overwrite_existing);
    fs::copy_file(PROCESS_PROBE, folder / "a b" / "probe", fs::copy_options::overwrite_existing);
    const std::wstring meant = Wide(folder / "a b" / "probe");
    const fs::path before = fs::current_path();
    // The unquoted case writes to the relative path b/probe, so the current folder decides where
    // the report lands. It is put back before the assertions, because a failing ASSERT leaves the
    // test at once.
    fs::current_path(folder);
    const Started unquoted = Start(meant);
    const Started quoted = Start(L"\"" + meant + L"\" out");
    fs::current_path(before);

    ASSERT_TRUE(unquoted.started);
    EXPECT_EQ(Lines(folder / "b" / "probe").at(1), (folder / "a").string());
    ASSERT_TRUE(quoted.started);
    EXPECT_EQ(Lines(folder / "out").at(1), (folder / "a b" / "probe").string());
}

TEST(Process, RefusesAMissingProgramAndPassesOnNoOpenFile)
{
    const Started missing = Start(L"\"" + Wide(Folder() / "no such program") + L"\" x");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.lastError, ERROR_FILE_NOT_FOUND);

    // A file of the caller's, open without close-on-exec.
    const fs::path out = Folder() / "inherited";
    // The descriptor stays open until the program has ended; a count of 0 therefore means that it
    // was not passed on, not that it was already closed.
    const int held = ::open((Folder() / "held").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(Start(L"\"" + Wide(PROCESS_PROBE) + L"\" \"" + Wide(out) + L"\"").started);
    EXPECT_EQ(Lines(out).at(0), "open files: 0");
    ::close(held);
}

}  // namespace

// Processes of the layer: a program started from an argument list (never through a shell), waited for, and its
// exit status taken as the platform gives it, signed.
#include <tesklayer/Host.h>
#include "Layer.h"
#include "process/CommandLine.h"
#include "process/ProcessObjects.h"

// System headers last: their macros must not reach the platform's declarations.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

using tesklayer::detail::SetLastErrorFromErrno;

// The first descriptor that a program inherits only when asked to: the three below are its standard streams.
constexpr int kFirstPrivateDescriptor = 3;
// How often a wait with a time limit looks at the process.
constexpr std::chrono::milliseconds kPollInterval{5};
// How long a program asked to end may take before it is killed.
constexpr std::chrono::milliseconds kEndGrace{500};

// What both handles of a started program share.
struct ProcessState
{
    pid_t pid = 0;
    std::mutex mutex;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

struct ProcessObject
{
    std::shared_ptr<ProcessState> state;
};

std::mutex g_objectsMutex;
std::set<const void*>& Objects()
{
    static std::set<const void*> objects;
    return objects;
}

// Every program started and not yet reaped that some handle or reaper still holds, for EndStartedPrograms.
std::vector<std::weak_ptr<ProcessState>>& Started()
{
    static std::vector<std::weak_ptr<ProcessState>> started;
    return started;
}

void NoteStarted(const std::shared_ptr<ProcessState>& state)
{
    std::lock_guard lock(g_objectsMutex);
    std::vector<std::weak_ptr<ProcessState>>& started = Started();
    std::erase_if(started, [](const std::weak_ptr<ProcessState>& kept) { return kept.expired(); });
    started.push_back(state);
}

HANDLE Register(std::shared_ptr<ProcessState> state)
{
    auto object = std::make_unique<ProcessObject>(ProcessObject{std::move(state)});
    std::lock_guard lock(g_objectsMutex);
    Objects().insert(object.get());
    return object.release();
}

ProcessObject* Find(HANDLE handle)
{
    std::lock_guard lock(g_objectsMutex);
    return Objects().contains(handle) ? static_cast<ProcessObject*>(handle) : nullptr;
}

constexpr int kLargestSignedByte = 127;
constexpr int kByteValues = 256;

// The platform's exit code: the status byte taken as signed, so that 255 is -1; a signal gives minus its number.
DWORD ExitCodeOf(int status)
{
    std::int32_t code = 0;
    if (WIFEXITED(status))
    {
        const int byte = WEXITSTATUS(status);
        code = byte > kLargestSignedByte ? byte - kByteValues : byte;
    }
    else if (WIFSIGNALED(status))
    {
        code = -WTERMSIG(status);
    }
    return static_cast<DWORD>(code);
}

// Reaps the process when it has ended. The state's mutex is held by the caller, so that a process is reaped, and
// its number freed for another, only under it.
bool Reap(ProcessState& state)
{
    if (state.ended)
    {
        return true;
    }
    int status = 0;
    pid_t result = 0;
    do
    {
        result = ::waitpid(state.pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        SetLastErrorFromErrno(errno);
        return false;
    }
    if (result == 0)
    {
        return false;
    }
    state.ended = true;
    state.exitCode = ExitCodeOf(status);
    return true;
}

// Waits for the process to end and reaps it. The wait leaves the process unreaped and holds no lock, so that
// EndStartedPrograms can signal it meanwhile.
bool WaitAndReap(ProcessState& state)
{
    siginfo_t info{};
    int result = 0;
    do
    {
        result = ::waitid(P_PID, id_t(state.pid), &info, WEXITED | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    std::lock_guard lock(state.mutex);
    if (result < 0 && !state.ended)
    {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return Reap(state);
}

// posix_spawn's file actions and attributes, released on every path.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

}  // namespace

namespace tesklayer
{

void EndStartedPrograms()
{
    std::vector<std::shared_ptr<ProcessState>> running;
    {
        std::lock_guard lock(g_objectsMutex);
        for (const std::weak_ptr<ProcessState>& kept : Started())
        {
            if (std::shared_ptr<ProcessState> state = kept.lock())
            {
                running.push_back(std::move(state));
            }
        }
    }
    const auto signalEach = [](const std::vector<std::shared_ptr<ProcessState>>& programs, int signal)
    {
        for (const std::shared_ptr<ProcessState>& state : programs)
        {
            // Unreaped under its lock, the process still owns its number, however long ago it ended.
            std::lock_guard lock(state->mutex);
            if (!state->ended)
            {
                ::kill(state->pid, signal);
            }
        }
    };
    signalEach(running, SIGTERM);
    if (running.empty())
    {
        return;
    }
    // A program that ignores the request would keep its waiting filter, and the job, for ever.
    std::thread(
        [running = std::move(running), signalEach]
        {
            std::this_thread::sleep_for(kEndGrace);
            signalEach(running, SIGKILL);
        })
        .detach();
}

}  // namespace tesklayer

namespace tesklayer::detail
{

bool IsProcessObject(HANDLE object)
{
    return Find(object) != nullptr;
}

BOOL CloseProcessObject(HANDLE object)
{
    std::unique_ptr<ProcessObject> owned;
    {
        std::lock_guard lock(g_objectsMutex);
        if (!Objects().erase(object))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        owned.reset(static_cast<ProcessObject*>(object));
    }
    std::shared_ptr<ProcessState> state = std::move(owned->state);
    if (state.use_count() == 1)
    {
        std::unique_lock lock(state->mutex);
        if (!Reap(*state))
        {
            // Nobody waits for it any more; a thread of the layer collects its status when it ends.
            lock.unlock();
            std::thread([state] { WaitAndReap(*state); }).detach();
        }
    }
    return TRUE;
}

}  // namespace tesklayer::detail

extern "C"
{
    BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, SECURITY_ATTRIBUTES*,
                               SECURITY_ATTRIBUTES*, BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                               LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation)
    {
        if ((!lpApplicationName && !lpCommandLine) || !lpStartupInfo || !lpProcessInformation || dwCreationFlags != 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (lpEnvironment || lpCurrentDirectory || (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES))
        {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        std::vector<std::wstring> words = tesklayer::detail::SplitCommandLine(lpCommandLine ? lpCommandLine : L"");
        const std::wstring program = lpApplicationName ? std::wstring(lpApplicationName) : words.front();
        if (program.empty())
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        const std::string nativeProgram = tesklayer::NativePath(program);
        if (nativeProgram.empty())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (!lpCommandLine)
        {
            words = {program};
        }
        std::vector<std::string> arguments;
        arguments.reserve(words.size());
        for (const std::wstring& word : words)
        {
            arguments.push_back(tesklayer::detail::ToUtf8(word));
        }
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        SpawnSetup setup;
        for (int descriptor = 0; descriptor < kFirstPrivateDescriptor; ++descriptor)
        {
            ::posix_spawn_file_actions_addopen(&setup.actions, descriptor, "/dev/null",
                                               descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
        }
        if (!bInheritHandles)
        {
            ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, kFirstPrivateDescriptor);
        }
        // The host may block or ignore signals; a program starts as it would from the platform, with none.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&setup.attributes, &none);
        ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
        ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t pid = 0;
        const int error =
            ::posix_spawn(&pid, nativeProgram.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
        if (error != 0)
        {
            SetLastErrorFromErrno(error);
            return FALSE;
        }
        auto state = std::make_shared<ProcessState>();
        state->pid = pid;
        NoteStarted(state);
        lpProcessInformation->hProcess = Register(state);
        lpProcessInformation->hThread = Register(state);
        lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
        lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
        return TRUE;
    }

    DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
    {
        ProcessObject* object = Find(hHandle);
        if (!object)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        ProcessState& state = *object->state;
        if (dwMilliseconds == INFINITE)
        {
            return WaitAndReap(state) ? WAIT_OBJECT_0 : WAIT_FAILED;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
        for (;;)
        {
            {
                std::lock_guard lock(state.mutex);
                if (Reap(state))
                {
                    return WAIT_OBJECT_0;
                }
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                return WAIT_TIMEOUT;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }

    BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
    {
        ProcessObject* object = Find(hProcess);
        if (!object || !lpExitCode)
        {
            SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return FALSE;
        }
        ProcessState& state = *object->state;
        std::lock_guard lock(state.mutex);
        Reap(state);
        *lpExitCode = state.exitCode;
        return TRUE;
    }

}  // extern "C"

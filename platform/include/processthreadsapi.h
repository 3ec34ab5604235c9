// Processes: starting a program from a command line and waiting for its end. Declares only what the system uses.
#pragma once

#include "windows.h"

// The exit code of a process that has not ended yet.
constexpr DWORD STILL_ACTIVE = 259;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// STARTUPINFOW flags.
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

struct STARTUPINFOW
{
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

extern "C"
{
    // The layer starts the program from an argument list, never through a shell. Without an application name the
    // program is the command line's first word: up to the closing quote when it begins with one, else up to the
    // first blank. The other words follow the platform's rules for quotes and backslashes. The program's
    // standard streams lead nowhere, as for a program that a service starts (STARTF_USESTDHANDLES is not
    // supported); with bInheritHandles FALSE it inherits no other open file either. Only dwCreationFlags 0, the
    // caller's environment (null) and the caller's directory (null) are supported. Signals start at their defaults.
    BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                               SECURITY_ATTRIBUTES* lpProcessAttributes, SECURITY_ATTRIBUTES* lpThreadAttributes,
                               BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                               LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation);

    // Waits for a process handle; the layer's processes are the only objects that can be waited for.
    DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

    // The exit code of an ended process, as a signed 32-bit value in a DWORD: the program's exit status taken as a
    // signed byte (255 is -1), or minus the signal's number when a signal ended it. STILL_ACTIVE before the end.
    BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
}

/*
 * Serves the platform's file calls with POSIX ones. Paths pass through NativeOrFail to become
 * native, and FailWithErrno turns a failed system call's errno into the last error. An open file's
 * handle is a heap-allocated FileObject that CreateFileW makes and CloseHandle destroys. Process
 * objects come as the same HANDLE type, so CloseHandle and SetFilePointerEx ask IsProcessObject
 * before treating one as a file.
 */
#include <tesklayer/Host.h>
#include "Layer.h"
#include "process/ProcessObjects.h"

// System headers last: their macros must not reach the platform's declarations.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace
{

using tesklayer::NativePath;
using tesklayer::detail::SetLastErrorFromErrno;

// A file handle of the layer.
struct FileObject
{
    int descriptor;
};

// New files are private to their owner, whatever the process's umask says.
constexpr mode_t kPrivateFile = 0600;
// The owner's execute bit is what lets the owner enter the folder.
constexpr mode_t kPrivateFolder = 0700;

// Must run right after the failing call, before anything else can change errno. The constant false
// lets callers fail in a single return statement; the BOOL functions turn it into FALSE.
bool FailWithErrno()
{
    SetLastErrorFromErrno(errno);
    return false;
}

// Fills native and returns true, or sets the last error and returns false, so callers just return
// their own failure value. An empty result from NativePath counts as a refused path and reports
// access denied, while a null or empty input reports path not found.
bool NativeOrFail(LPCWSTR path, std::string& native)
{
    if (!path || !*path)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    native = NativePath(path);
    if (native.empty())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace

extern "C"
{
    DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer)
    {
        // With its final separator, as the platform gives it.
        const std::string folder = tesklayer::detail::TemporaryFolder() + "/";
        const std::wstring wide = tesklayer::WidePath(folder);
        // The two results differ by the terminator: for a path of 5 characters, size 5 returns 6,
        // the buffer size needed, and size 6 copies the path and returns 5.
        if (wide.size() + 1 > size || !buffer)
        {
            return static_cast<DWORD>(wide.size() + 1);
        }
        wide.copy(buffer, wide.size());
        buffer[wide.size()] = L'\0';
        return static_cast<DWORD>(wide.size());
    }

    UINT WINAPI GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName)
    {
        if (!pathName || !tempFileName)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::wstring folder = pathName;
        if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\')
        {
            folder += L'/';
        }
        // At most three characters of the prefix, as the platform takes.
        const std::wstring stem = std::wstring(prefix ? prefix : L"").substr(0, 3);
        // One generator per thread, seeded on first use, so calls on different threads share no
        // state and need no lock.
        static thread_local std::mt19937 numbers{std::random_device{}()};
        for (int attempt = 0; attempt < 65535; ++attempt)
        {
            // The | 1 keeps a drawn number from being 0, which is this function's failure result.
            // Prefix "report" and number 0x1A2B give "rep1A2B.tmp".
            const UINT number = unique ? unique : (numbers() & 0xFFFF) | 1;
            wchar_t hex[8];
            std::swprintf(hex, 8, L"%X", number);
            const std::wstring name = folder + stem + hex + L".tmp";
            // Leaves room for the terminator: the longest accepted name has MAX_PATH - 1
            // characters.
            if (name.size() >= MAX_PATH)
            {
                SetLastError(ERROR_FILENAME_EXCED_RANGE);
                return 0;
            }
            if (unique)
            {
                // A given number only names the file; it is not created.
                name.copy(tempFileName, name.size());
                tempFileName[name.size()] = L'\0';
                return unique;
            }
            std::string native;
            if (!NativeOrFail(name.c_str(), native))
            {
                return 0;
            }
            // O_EXCL makes the existence check and the creation one step, so two callers cannot
            // both create the same name. A taken name leads to another number; any other error
            // ends the search.
            const int descriptor = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
            if (descriptor >= 0)
            {
                ::close(descriptor);
                name.copy(tempFileName, name.size());
                tempFileName[name.size()] = L'\0';
                return number;
            }
            if (errno != EEXIST)
            {
                FailWithErrno();
                return 0;
            }
        }
        SetLastError(ERROR_FILE_EXISTS);
        return 0;
    }

    BOOL WINAPI DeleteFileW(LPCWSTR fileName)
    {
        std::string native;
        if (!NativeOrFail(fileName, native))
        {
            return FALSE;
        }
        return ::unlink(native.c_str()) == 0 ? TRUE : FailWithErrno();
    }

    BOOL WINAPI MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
    {
        std::string from;
        std::string to;
        if (!NativeOrFail(existingFileName, from) || !NativeOrFail(newFileName, to))
        {
            return FALSE;
        }
        // Other flags are refused before anything is moved, rather than ignored.
        if (flags & ~MOVEFILE_REPLACE_EXISTING)
        {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        // Without the flag an existing file keeps its name: the move fails, as the platform's does.
        const unsigned int mode = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
        // A rename copies no data, so both names must be on one file system.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), mode) != 0)
        {
            if (errno == EEXIST)
            {
                SetLastError(ERROR_ALREADY_EXISTS);
                return FALSE;
            }
            return FailWithErrno();
        }
        return TRUE;
    }

    BOOL WINAPI CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES*)
    {
        std::string native;
        if (!NativeOrFail(pathName, native))
        {
            return FALSE;
        }
        if (::mkdir(native.c_str(), kPrivateFolder) == 0)
        {
            return TRUE;
        }
        if (errno == EEXIST)
        {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // mkdir makes only the last folder of the path, so ENOENT points to a missing parent.
        if (errno == ENOENT)
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return FailWithErrno();
    }

    BOOL WINAPI RemoveDirectoryW(LPCWSTR pathName)
    {
        std::string native;
        if (!NativeOrFail(pathName, native))
        {
            return FALSE;
        }
        // rmdir removes only an empty folder; one with contents stays and the call fails.
        return ::rmdir(native.c_str()) == 0 ? TRUE : FailWithErrno();
    }

    DWORD WINAPI GetFileAttributesW(LPCWSTR fileName)
    {
        std::string native;
        if (!NativeOrFail(fileName, native))
        {
            return INVALID_FILE_ATTRIBUTES;
        }
        struct stat status
        {
        };
        // stat follows symbolic links: a link to a folder counts as a folder, and one whose target
        // is gone fails.
        if (::stat(native.c_str(), &status) != 0)
        {
            FailWithErrno();
            return INVALID_FILE_ATTRIBUTES;
        }
        return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    }

    // Share mode, security attributes, attribute flags and the template are not used. The handle
    // returned is a FileObject that the caller must give to CloseHandle; failure is
    // INVALID_HANDLE_VALUE, not null.
    HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD,
                              HANDLE)
    {
        std::string native;
        if (!NativeOrFail(fileName, native))
        {
            return INVALID_HANDLE_VALUE;
        }
        int flags = O_CLOEXEC;
        const bool reads = access & GENERIC_READ;
        const bool writes = access & GENERIC_WRITE;
        // Only the two generic rights count. With neither of them the file is opened for reading.
        flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
        // CREATE_NEW fails on an existing file, CREATE_ALWAYS empties it and OPEN_ALWAYS keeps its
        // contents. OPEN_EXISTING and TRUNCATE_EXISTING leave out O_CREAT, so a missing file is an
        // error.
        switch (disposition)
        {
            case CREATE_NEW:
                flags |= O_CREAT | O_EXCL;
                break;
            case CREATE_ALWAYS:
                flags |= O_CREAT | O_TRUNC;
                break;
            case OPEN_EXISTING:
                break;
            case OPEN_ALWAYS:
                flags |= O_CREAT;
                break;
            case TRUNCATE_EXISTING:
                flags |= O_TRUNC;
                break;
            default:
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
        }
        const int descriptor = ::open(native.c_str(), flags, kPrivateFile);
        if (descriptor < 0)
        {
            FailWithErrno();
            return INVALID_HANDLE_VALUE;
        }
        auto* file = new (std::nothrow) FileObject{descriptor};
        if (!file)
        {
            ::close(descriptor);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return INVALID_HANDLE_VALUE;
        }
        return file;
    }

    BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED*)
    {
        if (!file || file == INVALID_HANDLE_VALUE)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        ssize_t count = 0;
        // Tried again when a signal interrupts. At the end of a file count is 0, so the call
        // succeeds with *read = 0; a successful read may also bring fewer bytes than asked for.
        do
        {
            count = ::read(static_cast<FileObject*>(file)->descriptor, buffer, toRead);
        } while (count < 0 && errno == EINTR);
        if (count < 0)
        {
            if (read)
            {
                *read = 0;
            }
            return FailWithErrno();
        }
        if (read)
        {
            *read = static_cast<DWORD>(count);
        }
        return TRUE;
    }

    BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, OVERLAPPED*)
    {
        if (!file || file == INVALID_HANDLE_VALUE)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        const int descriptor = static_cast<FileObject*>(file)->descriptor;
        DWORD total = 0;
        // write may take only part of the data: 10 bytes may go as 6 and then 4, with total moving
        // the start. On an error the caller still learns how many bytes went out.
        while (total < toWrite)
        {
            const ssize_t count = ::write(descriptor, static_cast<const char*>(buffer) + total, toWrite - total);
            if (count < 0)
            {
                if (errno == EINTR)
                {
                    continue;
                }
                if (written)
                {
                    *written = total;
                }
                return FailWithErrno();
            }
            total += static_cast<DWORD>(count);
        }
        if (written)
        {
            *written = total;
        }
        return TRUE;
    }

    BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
    {
        if (!file || file == INVALID_HANDLE_VALUE || tesklayer::detail::IsProcessObject(file))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The methods are numbered 0 to 2 with FILE_END last, so just the three that whence
        // handles get through.
        if (moveMethod > FILE_END)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
        // A distance of 0 from FILE_CURRENT moves nothing and reports the present position.
        const off_t position = ::lseek(static_cast<FileObject*>(file)->descriptor, distance.QuadPart, whence);
        if (position < 0)
        {
            return FailWithErrno();
        }
        if (newPosition)
        {
            newPosition->QuadPart = position;
        }
        return TRUE;
    }

    BOOL WINAPI CloseHandle(HANDLE object)
    {
        if (!object || object == INVALID_HANDLE_VALUE)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (tesklayer::detail::IsProcessObject(object))
        {
            return tesklayer::detail::CloseProcessObject(object);
        }
        auto* file = static_cast<FileObject*>(object);
        // The object is deleted whether or not close succeeds, so the handle is dead even after a
        // FALSE and must not be closed again.
        const int result = ::close(file->descriptor);
        delete file;
        // A close that fails may have lost written data.
        return result == 0 ? TRUE : FailWithErrno();
    }

}  // extern "C"

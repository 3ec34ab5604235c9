#include "pipeline/FileStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "com/CallHook.h"
#include "com/ComObject.h"

namespace host
{
namespace
{

const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);
constexpr int kPollMilliseconds = 50;

thread_local std::string t_outputFailure;

HRESULT FromErrno(int error)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // past the file size limit the process was given
            return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        case EPIPE:
            return HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE);
        default:
            return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    }
}

class FileReader final : public ComObject<IPrintReadStream>
{
public:
    FileReader(int descriptor, bool owned, const std::atomic<bool>& cancelled)
        : m_descriptor(descriptor), m_owned(owned), m_cancelled(cancelled)
    {
    }

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) override
    {
        const int whence = dwOrigin == STREAM_SEEK_SET ? SEEK_SET : dwOrigin == STREAM_SEEK_CUR ? SEEK_CUR : SEEK_END;
        const off_t position = ::lseek(m_descriptor, dlibMove, whence);
        if (position < 0)
        {
            return errno == ESPIPE ? E_NOTIMPL : E_INVALIDARG;
        }
        if (plibNewPosition)
        {
            *plibNewPosition = static_cast<ULONGLONG>(position);
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead, BOOL* pbEndOfFile) override
    {
        if (!pvBuffer || !pcbRead)
        {
            return E_POINTER;
        }
        *pcbRead = 0;
        if (m_cancelled)
        {
            return kCancelled;
        }
        if (const HRESULT injected = CheckCall("InputFile.ReadBytes"); FAILED(injected))
        {
            return injected;
        }
        ULONG total = 0;
        while (total < cbRequested)
        {
            // A pipe may stay silent for ever; waiting in short steps lets a cancelled job stop at once.
            pollfd ready{m_descriptor, POLLIN, 0};
            const int polled = ::poll(&ready, 1, kPollMilliseconds);
            if (m_cancelled)
            {
                return kCancelled;
            }
            if (polled == 0 || (polled < 0 && errno == EINTR))
            {
                continue;
            }
            const ssize_t count = ::read(m_descriptor, static_cast<char*>(pvBuffer) + total, cbRequested - total);
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            if (count < 0)
            {
                return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
            }
            if (count == 0)
            {
                m_atEnd = true;
                break;
            }
            total += static_cast<ULONG>(count);
        }
        *pcbRead = total;
        if (pbEndOfFile)
        {
            *pbEndOfFile = m_atEnd ? TRUE : FALSE;
        }
        return S_OK;
    }

private:
    ~FileReader() override
    {
        if (m_owned)
        {
            ::close(m_descriptor);
        }
    }

    int m_descriptor;
    bool m_owned;
    bool m_atEnd = false;
    const std::atomic<bool>& m_cancelled;
};

class FileWriter final : public ComObject<IPrintWriteStream>
{
public:
    FileWriter(std::string name, int descriptor, const std::atomic<bool>& cancelled)
        : m_name(std::move(name)), m_descriptor(descriptor), m_cancelled(cancelled)
    {
    }

    HRESULT STDMETHODCALLTYPE WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) override
    {
        if (pcbWritten)
        {
            *pcbWritten = 0;
        }
        if (m_cancelled)
        {
            return kCancelled;
        }
        if (cbBuffer > 0 && !pvBuffer)
        {
            return E_POINTER;
        }
        if (const HRESULT injected = CheckCall("OutputFile.WriteBytes"); FAILED(injected))
        {
            return injected;
        }
        ULONG total = 0;
        while (total < cbBuffer)
        {
            pollfd ready{m_descriptor, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, kPollMilliseconds);
            if (m_cancelled)
            {
                return kCancelled;
            }
            if (polled == 0 || (polled < 0 && errno == EINTR))
            {
                continue;
            }
            const ssize_t count = ::write(m_descriptor, static_cast<const char*>(pvBuffer) + total, cbBuffer - total);
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
            {
                continue;  // a FIFO or device that took less than poll promised
            }
            if (count < 0)
            {
                const int error = errno;
                t_outputFailure = m_name + ": cannot write: " + std::strerror(error);
                return FromErrno(error);
            }
            total += static_cast<ULONG>(count);
            if (pcbWritten)
            {
                *pcbWritten = total;
            }
        }
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override { m_closed = true; }

    bool IsClosed() const { return m_closed; }

private:
    std::string m_name;
    int m_descriptor;
    std::atomic<bool> m_closed{false};
    const std::atomic<bool>& m_cancelled;
};

[[noreturn]] void FailOn(const std::string& path, const char* what, int error)
{
    throw std::runtime_error(path + ": " + what + ": " + std::strerror(error));
}

constexpr int kMaxLinkHops = 40;  // as the system follows them

// Where a chain of links ends: the name the job's file takes, existing or not.
std::string FinalTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        struct stat status
        {
        };
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        {
            return current;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size())
        {
            FailOn(path, "cannot write", length < 0 ? errno : ENAMETOOLONG);
        }
        link.resize(static_cast<std::size_t>(length));
        const std::size_t slash = current.find_last_of('/');
        current = link.front() == '/' || slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
    FailOn(path, "cannot write", ELOOP);
}

// A FIFO waits for its reader in short steps, so that a signal ends the wait; neither it nor a device ever
// blocks a write for longer than one step.
int OpenStraight(const std::string& path, bool fifo, const std::atomic<bool>& cancelled)
{
    for (;;)
    {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0)
        {
            return descriptor;
        }
        // ENXIO: a FIFO without a reader yet (a socket, which cannot be opened, gives it too).
        if ((errno != ENXIO || !fifo) && errno != EINTR)
        {
            FailOn(path, "cannot write", errno);
        }
        if (cancelled)
        {
            throw std::runtime_error("cancelled");  // what a cancelled job reports, whatever it waited for
        }
        ::poll(nullptr, 0, kPollMilliseconds);
    }
}

}  // namespace

std::string OutputFailureOfThread()
{
    return t_outputFailure;
}

void ClearOutputFailureOfThread()
{
    t_outputFailure.clear();
}

Microsoft::WRL::ComPtr<IPrintReadStream> OpenInputStream(const std::string& path, const std::atomic<bool>& cancelled)
{
    if (path == "-")
    {
        return MakeObject<FileReader>(STDIN_FILENO, false, cancelled);
    }
    // Opened without waiting: a FIFO would otherwise wait in open for a writer, where no signal can end the job.
    // The reader's polls then wait, in steps that a cancelled job ends.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        FailOn(path, "cannot open", errno);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    {
        ::close(descriptor);
        FailOn(path, "cannot read", EISDIR);
    }
    return MakeObject<FileReader>(descriptor, true, cancelled);
}

OutputFile::OutputFile(const std::string& path, const std::atomic<bool>& cancelled) : m_path(path)
{
    struct stat status
    {
    };
    if (path == "-")
    {
        m_descriptor = STDOUT_FILENO;
    }
    else if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    {
        // A FIFO or a device is written straight: replaced by a file, it would be gone for whoever reads it.
        m_descriptor = OpenStraight(path, S_ISFIFO(status.st_mode), cancelled);
    }
    else
    {
        // A link keeps pointing where it did: its target is what the job replaces.
        const std::string target = FinalTarget(path);
        const std::size_t slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        std::string name = folder + (slash == std::string::npos ? "/" : "") + ".teskprint-XXXXXX";
        // mkstemp makes the file exclusively, readable by its owner only.
        m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_descriptor < 0)
        {
            FailOn(path, "cannot write", errno);
        }
        m_temporaryPath = name;
        m_finalPath = target;
    }
    m_stream = MakeObject<FileWriter>(path == "-" ? std::string("stdout") : path, m_descriptor, cancelled);
}

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::IsClosed() const
{
    return static_cast<FileWriter*>(m_stream.Get())->IsClosed();
}

void OutputFile::Commit()
{
    if (m_temporaryPath.empty())
    {
        // Written straight: what the device or the reader has is final once the descriptor closes cleanly.
        if (m_descriptor > STDERR_FILENO)
        {
            const int descriptor = std::exchange(m_descriptor, -1);
            if (::close(descriptor) != 0)
            {
                FailOn(m_path, "cannot write", errno);
            }
        }
        return;
    }
    // The finished file gets the permissions a new file of the user's would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(m_descriptor, 0666 & ~mask) != 0 || ::fsync(m_descriptor) != 0)
    {
        FailOn(m_path, "cannot write", errno);
    }
    const int descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0)
    {
        FailOn(m_path, "cannot write", errno);
    }
    if (::rename(m_temporaryPath.c_str(), m_finalPath.c_str()) != 0)
    {
        FailOn(m_path, "cannot write", errno);
    }
    m_temporaryPath.clear();
}

void OutputFile::Discard()
{
    if (!m_temporaryPath.empty())
    {
        ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
    if (m_descriptor > STDERR_FILENO)
    {
        ::close(m_descriptor);
    }
    m_descriptor = -1;
}

}  // namespace host

/*
 * Converts a job between package bytes and queued parts. Unpack has the reader yield parts from a
 * file, spooling a stream to disk first, and pushes them one by one; Pack pops parts into a
 * writer, then copies the finished file to the stream in blocks. A stopped job shows up as a
 * failed push, a failed pop or the cancelled code from a stream, and each becomes the same
 * JobError. The output is closed only on success, so a throw does not look like a normal end to
 * the next stage.
 */
#include "pipeline/Packing.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

#include "com/HresultCode.h"
#include "pipeline/Job.h"
#include "xps/PackageError.h"
#include "xps/PackageReader.h"
#include "xps/PackageWriter.h"

namespace host
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr std::size_t kCopyBytes = 1 << 20;

// Also a failure code, so it has to be compared before FAILED, or a cancelled job would be
// reported as a broken stream.
const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

// Closes the descriptor on every way out, a throw included. It cannot be copied, since two owners
// would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_descriptor >= 0)
        {
            ::close(m_descriptor);
        }
    }
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

[[noreturn]] void Cancelled()
{
    throw JobError("teskprint", "cancelled");
}

std::string Spool(IPrintReadStream& stream, JobFolder& folder, const std::string& who)
{
    std::string path = folder.NewName("package");
    // O_EXCL fails on an existing name instead of overwriting it. The file is closed when Spool
    // returns, before the reader opens it.
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.Get() < 0)
    {
        throw JobError(who, std::string("cannot spool the package: ") + std::strerror(errno));
    }
    std::vector<char> buffer(kCopyBytes);
    // The end flag may come with the last bytes: it is tested only after the write below, so they
    // are kept.
    for (BOOL end = FALSE; !end;)
    {
        ULONG read = 0;
        const HRESULT hr = stream.ReadBytes(buffer.data(), static_cast<ULONG>(buffer.size()), &read, &end);
        if (hr == kCancelled)
        {
            Cancelled();
        }
        if (FAILED(hr))
        {
            throw JobError(who, "cannot be read (" + HresultCode(hr) + ")");
        }
        if (read == 0 && !end)
        {
            end = TRUE;
        }
        // write may take less than asked: if 600 of 1000 bytes go out, the next call starts at
        // offset 600 with 400 left.
        for (ULONG done = 0; done < read;)
        {
            const ssize_t count = ::write(file.Get(), buffer.data() + done, read - done);
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            if (count <= 0)
            {
                throw JobError(who, std::string("cannot spool the package: ") + std::strerror(errno));
            }
            done += static_cast<ULONG>(count);
        }
    }
    return path;
}

void Send(PartChannel& out, IUnknown* part)
{
    const HRESULT hr = out.Push(part);
    if (FAILED(hr))
    {
        Cancelled();  // only a stopped job refuses parts
    }
}

}  // namespace

void Unpack(const PackageSource& source, JobFolder& folder, const std::shared_ptr<xps::PartStore>& store,
            PartChannel& out, const TicketOverlay* overlay)
{
    const std::string path = source.path.empty() ? Spool(*source.stream.Get(), folder, source.who) : source.path;
    try
    {
        xps::PackageReader reader(path, store);
        while (const ComPtr<IUnknown> part = reader.Next())
        {
            ComPtr<IFixedDocumentSequence> sequence;
            // Only the part that answers as the sequence gets the overlay, and before Send,
            // because afterwards the receiving thread may already be using it.
            if (overlay && SUCCEEDED(part.As(&sequence)))
            {
                overlay->Apply(sequence.Get());
            }
            Send(out, part.Get());
        }
    }
    catch (const xps::PackageError& e)
    {
        throw JobError(source.who, e.what());
    }
    out.Close();
}

void Pack(PartChannel& in, JobFolder& folder, IPrintWriteStream& out, const std::string& who)
{
    const std::string path = folder.NewName("written") + ".xps";
    try
    {
        xps::PackageWriter writer;
        for (;;)
        {
            ComPtr<IUnknown> part;
            const HRESULT hr = in.Pop(&part);
            if (FAILED(hr))
            {
                Cancelled();
            }
            // S_FALSE is a success code, so FAILED lets it through and the channel's end needs its
            // own test.
            if (hr == S_FALSE)
            {
                break;
            }
            writer.Add(part.Get());
        }
        writer.Write(path);
    }
    catch (const xps::PackageError& e)
    {
        throw JobError(who, e.what());
    }

    // The name is unlinked once the file is open: the descriptor keeps the data readable, and the
    // space is freed when it closes, even after a throw.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
    {
        throw JobError(who, std::string("cannot read the package back: ") + std::strerror(errno));
    }
    ::unlink(path.c_str());
    std::vector<char> buffer(kCopyBytes);
    for (;;)
    {
        const ssize_t count = ::read(file.Get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            throw JobError(who, std::string("cannot read the package back: ") + std::strerror(errno));
        }
        if (count == 0)
        {
            break;
        }
        ULONG written = 0;
        const HRESULT hr = out.WriteBytes(buffer.data(), static_cast<ULONG>(count), &written);
        if (hr == kCancelled)
        {
            Cancelled();
        }
        if (FAILED(hr) || written != static_cast<ULONG>(count))
        {
            throw JobError(who, "cannot pass the package on (" + HresultCode(hr) + ")");
        }
    }
    out.Close();
}

}  // namespace host

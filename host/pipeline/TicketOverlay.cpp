/*
 * Lays a ticket read from a file over the job-level ticket of a fixed document sequence. The
 * constructor reads the file into memory under a size limit, so Apply does not touch the file
 * again. Apply takes the sequence's own ticket, or an empty one when there is none, merges the two
 * through in-memory streams and sets the result as a new part. The sequence is changed only by the
 * last step, so a JobError on the way leaves its ticket as it was.
 */
#include "pipeline/TicketOverlay.h"

#include <iterator>
#include <string>

#include <prntvpt.h>

#include "com/ComObject.h"
#include "com/HresultCode.h"
#include "pipeline/FileStreams.h"
#include "pipeline/Job.h"
#include "xps/Limits.h"
#include "xps/PartContent.h"
#include "xps/PartName.h"
#include "xps/PartStreams.h"
#include "xps/Parts.h"

namespace host
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr wchar_t kPrinterName[] = L"TESK";
constexpr DWORD kSchemaVersion = 1;
constexpr char kEmptyTicket[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "version=\"1\"/>";
constexpr char kOverlayLeaf[] = "Job_PT_overlay.xml";

class Provider
{
public:
    explicit Provider(const std::string& who) : m_who(who)
    {
        const HRESULT hr = PTOpenProvider(kPrinterName, kSchemaVersion, &m_provider);
        if (FAILED(hr))
        {
            throw JobError(who, "cannot open the Print Ticket provider");
        }
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    // Runs only for an opened provider, since a constructor that throws leaves no object to
    // destroy.
    ~Provider() { PTCloseProvider(m_provider); }

    HPTPROVIDER Get() const { return m_provider; }

private:
    std::string m_who;
    HPTPROVIDER m_provider = nullptr;
};

// TRUE makes the stream free its memory with its last release. The stream goes back to the start
// after the write, or the merge would begin reading at the end.
ComPtr<IStream> StreamOf(const std::string& bytes)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
    {
        throw std::bad_alloc();
    }
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) || written != bytes.size())
    {
        throw std::bad_alloc();
    }
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Rewinds first, because whoever wrote the stream left its position at the end, then gathers it in
// 16 KiB pieces until a read gives nothing.
std::string BytesOf(IStream& stream)
{
    stream.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string bytes;
    char buffer[16384];
    ULONG read = 0;
    while (SUCCEEDED(stream.Read(buffer, sizeof buffer, &read)) && read > 0)
    {
        bytes.append(buffer, read);
    }
    return bytes;
}

std::string TooLarge(const std::string& what)
{
    return what + " is larger than " + std::to_string(xps::kMaxStructureBytes >> 20) + " MiB";
}

// Reads the stream to its end into `bytes`, refused past the limit while reading (a file may be a device that
// never ends): a JobError naming `who` and saying that `what` is too large. False when a read fails.
bool ReadBounded(IPrintReadStream& stream, const std::string& who, const std::string& what, std::string& bytes)
{
    const xps::WholeRead read = xps::ReadWhole(stream, xps::kMaxStructureBytes, bytes);
    if (read == xps::WholeRead::TooLarge)
    {
        throw JobError(who, TooLarge(what));
    }
    return read == xps::WholeRead::Done;
}

std::string TicketBytes(IPartPrintTicket& ticket, const std::string& who)
{
    ComPtr<IPrintReadStream> stream;
    std::string bytes;
    if (FAILED(ticket.GetStream(&stream)) || !ReadBounded(*stream.Get(), who, "the job's own ticket", bytes))
    {
        throw JobError(who, "cannot read the job's ticket");
    }
    return bytes;
}

}  // namespace

TicketOverlay::TicketOverlay(const std::string& path, const std::atomic<bool>& cancelled) : m_path(path)
{
    // Read as the job's input is, so that a FIFO that nobody writes to cannot hold the job past a signal.
    ComPtr<IPrintReadStream> file;
    try
    {
        file = OpenInputStream(path, cancelled);
    }
    catch (const std::runtime_error&)
    {
        throw JobError(path, "cannot read the ticket");
    }
    if (!ReadBounded(*file.Get(), path, "the ticket", m_ticket))
    {
        // A cancelled job also shows up here as a failed read, so the flag decides which of the
        // two is reported.
        throw cancelled ? JobError("teskprint", "cancelled") : JobError(path, "cannot read the ticket");
    }
}

void TicketOverlay::Apply(IFixedDocumentSequence* sequence) const
{
    ComPtr<IPartPrintTicket> own;
    // Serves as the base when the sequence has no ticket, so the merge still gets a well-formed
    // document.
    std::string base = kEmptyTicket;
    std::string name = "/Metadata/" + std::string(kOverlayLeaf);
    // A sequence without a ticket answers "not found"; any other failure would lay the ticket over nothing.
    const HRESULT found = sequence->GetPrintTicket(&own);
    if (FAILED(found) && found != HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        throw JobError("teskprint", "cannot read the job's own ticket: error " + HresultCode(found));
    }
    if (own)
    {
        base = TicketBytes(*own.Get(), m_path);
        const std::string ownName = xps::NameOfPart(own.Get());
        if (!ownName.empty())
        {
            // The merged part goes in the folder of the ticket it replaces; a ticket without a
            // name leaves the /Metadata/ name in use.
            name = std::string(xps::FolderOf(ownName)) + kOverlayLeaf;
        }
    }

    const Provider provider(m_path);
    const ComPtr<IStream> baseStream = StreamOf(base);
    const ComPtr<IStream> deltaStream = StreamOf(m_ticket);
    const ComPtr<IStream> result = StreamOf("");
    BSTR message = nullptr;
    // The second ticket is the delta: where both set a feature, its choice replaces the base's.
    const HRESULT hr = PTMergeAndValidatePrintTicket(provider.Get(), baseStream.Get(), deltaStream.Get(), kPTJobScope,
                                                     result.Get(), &message);
    // Copied before the BSTR is freed. SysFreeString accepts null, which message stays when the
    // API gives no reason.
    const std::string reason = message ? xps::Narrow(message) : "";
    SysFreeString(message);
    // A merge that had to resolve conflicts also returns a success code, so its adjusted ticket is
    // used without complaint.
    if (FAILED(hr))
    {
        throw JobError(m_path, "not a print ticket that can be laid over the job's: " +
                                   (reason.empty() ? "error " + HresultCode(hr) : reason));
    }
    const auto merged =
        MakeObject<xps::TicketPart>(name, xps::MakeMemoryContent(BytesOf(*result.Get())), Compression_Normal);
    sequence->SetPrintTicket(merged.Get());
}

}  // namespace host

// The XPS package reader over a package from outside, walked as the pipeline walks it: every part it hands out,
// and every ticket, resource and thumbnail those parts name, is read to its end, as the filters would read them.

#include "PackageEntry.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>

#include <atlbase.h>
#include <filterpipeline.h>
#include <wrl/client.h>

#include "FuzzEntries.h"
#include "xps/PackageError.h"
#include "xps/PackageReader.h"
#include "xps/PartStore.h"

namespace fuzz
{
namespace
{

using Microsoft::WRL::ComPtr;

// A file that lives in memory and goes with its descriptor, named by the descriptor's link.
class MemoryFile
{
public:
    explicit MemoryFile(const std::string& bytes) : m_descriptor(memfd_create("package", 0))
    {
        FuzzCheck(m_descriptor >= 0, "a file in memory can be made");
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t written = write(m_descriptor, bytes.data() + done, bytes.size() - done);
            FuzzCheck(written > 0, "a file in memory takes every byte");
            done += static_cast<std::size_t>(written);
        }
    }
    ~MemoryFile() { close(m_descriptor); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

private:
    int m_descriptor;
};

struct ZipSourceDeleter
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// False when a read fails; the bytes themselves are not looked at.
bool ReadToEnd(IUnknown* pPart)
{
    ComPtr<IPartBase> part;
    if (pPart == nullptr || FAILED(pPart->QueryInterface(__uuidof(IPartBase), reinterpret_cast<void**>(&part))))
    {
        return true;
    }
    ComPtr<IPrintReadStream> stream;
    if (FAILED(part->GetStream(&stream)))
    {
        return false;
    }
    char buffer[4096];
    for (;;)
    {
        ULONG read = 0;
        BOOL end = FALSE;
        if (FAILED(stream->ReadBytes(buffer, sizeof buffer, &read, &end)))
        {
            return false;
        }
        FuzzCheck(read <= sizeof buffer, "a read gives no more than was asked");
        if (end || read == 0)
        {
            return true;
        }
    }
}

template <class Holder>
bool ReadTicketOf(Holder* pHolder)
{
    ComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = pHolder->GetPrintTicket(&ticket);
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        return true;
    }
    return SUCCEEDED(hr) && ReadToEnd(ticket.Get());
}

bool ReadPageResources(IFixedPage* pPage)
{
    ComPtr<IXpsPartIterator> iterator;
    if (FAILED(pPage->GetXpsPartIterator(&iterator)))
    {
        return false;
    }
    for (; !iterator->IsDone(); iterator->Next())
    {
        ATL::CComBSTR uri;
        ComPtr<IUnknown> resource;
        if (FAILED(iterator->Current(&uri, &resource)) || !ReadToEnd(resource.Get()))
        {
            return false;
        }
    }
    return true;
}

// False at the first part, ticket or resource that cannot be read.
bool ReadPart(IUnknown* pPart)
{
    ComPtr<IUnknown> part(pPart);
    ComPtr<IXpsDocument> package;
    ComPtr<IFixedDocumentSequence> sequence;
    ComPtr<IFixedDocument> document;
    ComPtr<IFixedPage> page;
    if (SUCCEEDED(part.As(&package)))
    {
        ComPtr<IPartThumbnail> thumbnail;
        return FAILED(package->GetThumbnail(&thumbnail)) || ReadToEnd(thumbnail.Get());
    }
    if (SUCCEEDED(part.As(&sequence)))
    {
        return ReadTicketOf(sequence.Get());
    }
    if (SUCCEEDED(part.As(&document)))
    {
        return ReadTicketOf(document.Get());
    }
    if (SUCCEEDED(part.As(&page)))
    {
        return ReadToEnd(page.Get()) && ReadTicketOf(page.Get()) && ReadPageResources(page.Get());
    }
    return ReadToEnd(pPart);
}

}  // namespace

std::vector<PackageEntry> TakePackageEntries(FuzzInput& input)
{
    std::vector<PackageEntry> entries;
    while (!input.AtEnd())
    {
        PackageEntry entry;
        entry.name = input.TakeBytes(input.TakeByte());
        entry.bytes = input.TakeBytes(input.TakeWord());
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string JoinPackageEntries(const std::vector<PackageEntry>& entries)
{
    std::string bytes;
    for (const PackageEntry& entry : entries)
    {
        FuzzCheck(entry.name.size() <= UINT8_MAX && entry.bytes.size() <= UINT16_MAX,
                  "a joined entry has a short name and fewer than 64 KiB");
        bytes += static_cast<char>(entry.name.size());
        bytes += entry.name;
        bytes += static_cast<char>(entry.bytes.size() >> 8);
        bytes += static_cast<char>(entry.bytes.size() & 0xFF);
        bytes += entry.bytes;
    }
    return bytes;
}

std::string ZipBytes(const std::vector<PackageEntry>& entries, bool deflated)
{
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_source_t, ZipSourceDeleter> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    FuzzCheck(buffer != nullptr, "an archive in memory can be made");
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    FuzzCheck(archive != nullptr, "an archive in memory opens");
    // The archive's close frees the source unless it is kept.
    zip_source_keep(buffer.get());
    for (const PackageEntry& entry : entries)
    {
        zip_source_t* content = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        FuzzCheck(content != nullptr, "an entry's bytes can be added");
        // Names the archive already holds, or cannot hold, are left out: the archive is made as zip tools make it.
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), content, ZIP_FL_ENC_RAW);
        if (index < 0)
        {
            zip_source_free(content);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
        // A fixed time, so that the same entries make the same archive.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 0, 0);
    }
    FuzzCheck(zip_close(archive) == 0, "an archive in memory is written");

    std::string bytes;
    // An archive without entries is no file at all to libzip, which then leaves nothing to read back.
    if (zip_source_open(buffer.get()) != 0)
    {
        zip_error_fini(&error);
        return bytes;
    }
    char chunk[4096];
    for (zip_int64_t read = 0; (read = zip_source_read(buffer.get(), chunk, sizeof chunk)) > 0;)
    {
        bytes.append(chunk, static_cast<std::size_t>(read));
    }
    zip_source_close(buffer.get());
    zip_error_fini(&error);
    return bytes;
}

Outcome PackageRead(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.TakeByte();
    std::string archive;
    if ((mode & kPackageAsEntries) != 0)
    {
        archive = ZipBytes(TakePackageEntries(input), (mode & kPackageDeflated) != 0);
    }
    else
    {
        archive = input.TakeRest();
    }

    const MemoryFile file(archive);
    try
    {
        const std::shared_ptr<host::xps::PartStore> store =
            host::xps::PartStore::Create(std::filesystem::temp_directory_path().string());
        host::xps::PackageReader reader(file.Path(), store);
        while (const ComPtr<IUnknown> part = reader.Next())
        {
            if (!ReadPart(part.Get()))
            {
                return Outcome::Refused;
            }
        }
    }
    catch (const host::xps::PackageError&)
    {
        return Outcome::Refused;
    }
    return Outcome::Accepted;
}

}  // namespace fuzz

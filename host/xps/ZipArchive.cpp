/*
 * Opens a zip file through libzip, lists its entries once, and serves the bytes of one or more
 * entries as a single run. Open checks the directory against the limits; Content wraps chosen
 * indexes in a ZipContent, whose Open gives each caller a ZipEntryReader with a position of its
 * own. Readers and contents share ownership of the archive, so it stays open until the last of
 * them is gone. Readers take the archive's mutex for their libzip calls, while the entry list does
 * not change after Open and is read without it.
 */
#include "xps/ZipArchive.h"

#include <zip.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "xps/Limits.h"
#include "xps/PackageError.h"

namespace host::xps
{

// Reads the entries of one part in order, with libzip's CRC check at the end of each.
class ZipEntryReader final : public ContentReader
{
public:
    ZipEntryReader(std::shared_ptr<const ZipArchive> archive, std::shared_ptr<const std::vector<std::size_t>> entries)
        : m_archive(std::move(archive)), m_entries(std::move(entries))
    {
    }
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;
    ~ZipEntryReader() override
    {
        // Closing an entry touches the archive too. CloseEntry does not lock for itself, since
        // Read calls it with this mutex already held and the mutex is not recursive.
        std::lock_guard lock(m_archive->m_mutex);
        CloseEntry();
    }

    std::size_t Read(void* buffer, std::size_t size) override
    {
        std::lock_guard lock(m_archive->m_mutex);
        std::size_t done = 0;
        // The buffer is filled across entry borders. With entries of 3 and 5 bytes, a request for
        // 10 reads 3, meets the end, reads 5, meets the end and returns 8; the next call returns
        // 0. A request for exactly 8 stops with the second entry still open, and its end is
        // checked by the next call.
        while (done < size && m_next <= m_entries->size())
        {
            if (!m_file)
            {
                if (m_next == m_entries->size())
                {
                    break;
                }
                OpenEntry((*m_entries)[m_next]);
            }
            const ZipArchive::Entry& entry = m_archive->m_entries[(*m_entries)[m_next]];
            const zip_int64_t count = zip_fread(m_file, static_cast<char*>(buffer) + done, size - done);
            if (count < 0)
            {
                throw PackageError("cannot read " + entry.name + ": " + zip_file_strerror(m_file));
            }
            m_read += static_cast<std::uint64_t>(count);
            // Checked after each piece, so an entry that runs over stops at the first excess
            // instead of being inflated to its end.
            if (m_read > entry.size)
            {
                // The entry inflates to more than it declared: a bomb may be hiding behind a small size.
                throw PackageError(entry.name + " inflates to more than its declared size");
            }
            done += static_cast<std::size_t>(count);
            // Zero means the end of this entry, not of the part. An empty entry gets here on its
            // first read with both sizes 0 and is simply passed over.
            if (count == 0)
            {
                if (m_read != entry.size)
                {
                    throw PackageError(entry.name + " is truncated");
                }
                CloseEntry();
                ++m_next;
            }
        }
        return done;
    }

private:
    void OpenEntry(std::size_t index)
    {
        m_file = zip_fopen_index(m_archive->m_archive, index, 0);
        if (!m_file)
        {
            throw PackageError("cannot read " + m_archive->m_entries[index].name + ": " +
                               zip_strerror(m_archive->m_archive));
        }
        // The count is per entry, because it is compared with that entry's own declared size.
        m_read = 0;
    }
    void CloseEntry()
    {
        if (m_file)
        {
            zip_fclose(m_file);
            m_file = nullptr;
        }
    }

    std::shared_ptr<const ZipArchive> m_archive;
    std::shared_ptr<const std::vector<std::size_t>> m_entries;
    std::size_t m_next = 0;
    zip_file_t* m_file = nullptr;
    std::uint64_t m_read = 0;
};

namespace
{

class ZipContent final : public PartContent
{
public:
    ZipContent(std::shared_ptr<const ZipArchive> archive, std::vector<std::size_t> entries)
        : m_archive(std::move(archive)), m_entries(std::make_shared<const std::vector<std::size_t>>(std::move(entries)))
    {
        for (const std::size_t index : *m_entries)
        {
            // The size comes from the directory alone, so it is known before anything is inflated;
            // the reader later holds each entry to it.
            m_size += m_archive->Entries()[index].size;
        }
    }

    std::uint64_t Size() const override { return m_size; }
    std::unique_ptr<ContentReader> Open() const override
    {
        return std::make_unique<ZipEntryReader>(m_archive, m_entries);
    }

private:
    std::shared_ptr<const ZipArchive> m_archive;
    std::shared_ptr<const std::vector<std::size_t>> m_entries;
    std::uint64_t m_size = 0;
};

std::string ErrorText(zip_error_t& error)
{
    // The text belongs to the error, so it is copied before the error is released. The caller must
    // not use the error afterwards.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

std::shared_ptr<ZipArchive> ZipArchive::Open(const std::string& path)
{
    // The "e" has the descriptor closed on exec, so child programs do not inherit it.
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
    {
        throw PackageError(std::string("cannot open: ") + std::strerror(errno));
    }
    zip_error_t error;
    zip_error_init(&error);
    // From offset 0 to the end of the file. Once the source exists it owns the FILE and closes it;
    // until then closing it falls to this function.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source)
    {
        static_cast<void>(std::fclose(file));  // read only: its closing cannot lose anything
        throw PackageError("cannot read: " + ErrorText(error));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive)
    {
        // The archive takes over the source only when it opens, so after a failure the source is
        // still to be freed here, and the file goes with it.
        zip_source_free(source);
        throw PackageError("not a complete zip archive: " + ErrorText(error));
    }
    zip_error_fini(&error);
    std::shared_ptr<ZipArchive> result(new ZipArchive);
    // Handed over before the checks below, so that any exception from them discards the archive
    // through the destructor.
    result->m_archive = archive;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxPartCount)
    {
        throw PackageError("more than " + std::to_string(kMaxPartCount) + " entries");
    }
    result->m_entries.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index)
    {
        zip_stat_t status;
        zip_stat_init(&status);
        // Name and size must both be known: readers rely on the size to tell a truncated entry
        // from a complete one.
        if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME) ||
            !(status.valid & ZIP_STAT_SIZE))
        {
            throw PackageError("cannot read the directory: " + std::string(zip_strerror(archive)));
        }
        Entry entry;
        entry.name = status.name;
        entry.size = status.size;
        entry.stored = (status.valid & ZIP_STAT_COMP_METHOD) && status.comp_method == ZIP_CM_STORE;
        if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE)
        {
            throw PackageError(entry.name + " is encrypted");
        }
        if (entry.size > kMaxPartBytes)
        {
            throw PackageError(entry.name + " inflates to more than " + std::to_string(kMaxPartBytes >> 20) + " MiB");
        }
        result->m_entries.push_back(std::move(entry));
    }
    return result;
}

ZipArchive::~ZipArchive()
{
    if (m_archive)
    {
        // Lets go of the archive without writing anything back, and frees the source and its file.
        zip_discard(m_archive);
    }
}

std::shared_ptr<const PartContent> ZipArchive::Content(std::vector<std::size_t> entries) const
{
    // Needs the archive to be held by a shared_ptr, which is so because the constructor is private
    // and Open returns one.
    return std::make_shared<ZipContent>(shared_from_this(), std::move(entries));
}

}  // namespace host::xps

/*
 * Spools part contents to one unlinked temporary file and gives them back as readable contents. A
 * Writer gathers bytes into chunks, Append puts each chunk at the end of the file under a lock,
 * and the Writer records the offset and length where it landed. Finish turns that list of extents
 * into a StoredContent, whose readers walk the extents with ReadAt. Contents and their readers
 * share ownership of the store, so the descriptor stays open until the last of them is gone.
 */
#include "xps/PartStore.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xps/PackageError.h"

namespace host::xps
{
namespace
{

using Extents = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

class StoredContent final : public PartContent
{
public:
    StoredContent(std::shared_ptr<const PartStore> store, Extents extents)
        : m_store(std::move(store)), m_extents(std::make_shared<const Extents>(std::move(extents)))
    {
        for (const auto& extent : *m_extents)
        {
            m_size += extent.second;
        }
    }

    std::uint64_t Size() const override { return m_size; }
    std::unique_ptr<ContentReader> Open() const override { return std::make_unique<Reader>(m_store, m_extents); }

private:
    // Each reader has its own position, so readers of one content do not disturb each other; the
    // extents they share are const.
    class Reader final : public ContentReader
    {
    public:
        Reader(std::shared_ptr<const PartStore> store, std::shared_ptr<const Extents> extents)
            : m_store(std::move(store)), m_extents(std::move(extents))
        {
        }

        std::size_t Read(void* buffer, std::size_t size) override
        {
            std::size_t done = 0;
            while (done < size && m_extent < m_extents->size())
            {
                const auto& [offset, length] = (*m_extents)[m_extent];
                // Limits a read to the rest of the current extent. With extents (0, 65536) and
                // (131072, 100), a read of 70000 takes 65536 bytes at 0, then 100 at 131072, and
                // returns 65636.
                const std::size_t count =
                    static_cast<std::size_t>(std::min<std::uint64_t>(size - done, length - m_offset));
                m_store->ReadAt(offset + m_offset, static_cast<char*>(buffer) + done, count);
                done += count;
                m_offset += count;
                if (m_offset == length)
                {
                    ++m_extent;
                    m_offset = 0;
                }
            }
            return done;
        }

    private:
        std::shared_ptr<const PartStore> m_store;
        std::shared_ptr<const Extents> m_extents;
        std::size_t m_extent = 0;
        std::uint64_t m_offset = 0;
    };

    std::shared_ptr<const PartStore> m_store;
    std::shared_ptr<const Extents> m_extents;
    std::uint64_t m_size = 0;
};

}  // namespace

std::shared_ptr<PartStore> PartStore::Create(const std::string& folder)
{
    std::string name = folder + "/parts-XXXXXX";
    // mkostemp writes the chosen name over the X's in place, so unlink gets the real name. The
    // open descriptor keeps the nameless file alive.
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
    {
        throw PackageError("cannot make a file for the job's parts in " + folder + ": " + std::strerror(errno));
    }
    ::unlink(name.c_str());
    return std::shared_ptr<PartStore>(new PartStore(descriptor));
}

PartStore::~PartStore()
{
    ::close(m_descriptor);
}

std::uint64_t PartStore::Append(const void* data, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t offset = m_end;
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t count = ::pwrite(m_descriptor, static_cast<const char*>(data) + done, size - done,
                                       static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            throw PackageError(std::string("cannot keep a written part: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(count);
    }
    // Moves only after the last byte is written: if pwrite fails, the next Append starts at the
    // same offset and overwrites the partial bytes.
    m_end += size;
    return offset;
}

// Needs no lock: pread does not touch the shared file position, and a writer learns an extent only
// after Append has written it.
void PartStore::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t count =
            ::pread(m_descriptor, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            throw PackageError(std::string("cannot read a written part back: ") +
                               (count == 0 ? "the file is short" : std::strerror(errno)));
        }
        done += static_cast<std::size_t>(count);
    }
}

PartStore::Writer::Writer(std::shared_ptr<PartStore> store) : m_store(std::move(store))
{
    m_chunk.reserve(kChunkBytes);
}

void PartStore::Writer::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const std::size_t count = std::min(size, kChunkBytes - m_chunk.size());
        m_chunk.append(bytes, count);
        bytes += count;
        size -= count;
        if (m_chunk.size() == kChunkBytes)
        {
            Flush();
        }
    }
}

void PartStore::Writer::Flush()
{
    if (m_chunk.empty())
    {
        return;
    }
    const std::uint64_t offset = m_store->Append(m_chunk.data(), m_chunk.size());
    // Joins neighbouring chunks: (0, 65536) followed by a full chunk at 65536 becomes (0, 131072).
    // If another writer appended in between, the offset differs and a new extent starts.
    if (!m_extents.empty() && m_extents.back().first + m_extents.back().second == offset)
    {
        m_extents.back().second += m_chunk.size();
    }
    else
    {
        m_extents.emplace_back(offset, m_chunk.size());
    }
    m_chunk.clear();
}

std::shared_ptr<const PartContent> PartStore::Writer::Finish()
{
    Flush();
    return std::make_shared<StoredContent>(m_store, std::move(m_extents));
}

std::shared_ptr<const PartContent> PartStore::Copy(ContentReader& reader)
{
    // shared_from_this needs a store already owned by a shared_ptr; the private constructor leaves
    // Create to see to that.
    Writer writer(shared_from_this());
    std::string buffer(kChunkBytes, '\0');
    while (const std::size_t count = reader.Read(buffer.data(), buffer.size()))
    {
        writer.Write(buffer.data(), count);
    }
    return writer.Finish();
}

}  // namespace host::xps

// Where the parts that filters write are kept: one file of the job's private folder, removed from the folder as
// soon as it is made, so that what the filters write costs disk and not memory, and nothing is left behind.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "xps/PartContent.h"

namespace host::xps
{

class PartStore : public std::enable_shared_from_this<PartStore>
{
public:
    // Throws PackageError when the file cannot be made in the folder.
    static std::shared_ptr<PartStore> Create(const std::string& folder);
    PartStore(const PartStore&) = delete;
    PartStore& operator=(const PartStore&) = delete;
    ~PartStore();

    // Collects one content; several writers may be filled at once, from different threads.
    class Writer
    {
    public:
        explicit Writer(std::shared_ptr<PartStore> store);
        // Throws PackageError when the disk refuses the bytes.
        void Write(const void* data, std::size_t size);
        std::shared_ptr<const PartContent> Finish();

    private:
        void Flush();

        std::shared_ptr<PartStore> m_store;
        std::string m_chunk;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> m_extents;  // offset, length
    };

    std::unique_ptr<Writer> NewWriter() { return std::make_unique<Writer>(shared_from_this()); }

    // Keeps a whole content in the store, read from the given reader.
    std::shared_ptr<const PartContent> Copy(ContentReader& reader);

    // Thread-safe: positioned reads and one appending writer at a time.
    std::uint64_t Append(const void* data, std::size_t size);
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    explicit PartStore(int descriptor) : m_descriptor(descriptor) {}

    static constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

    int m_descriptor;
    std::mutex m_mutex;
    std::uint64_t m_end = 0;
};

}  // namespace host::xps

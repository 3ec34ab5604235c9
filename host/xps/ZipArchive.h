// A zip archive read in place: entries are inflated only when a reader asks for their bytes, so that memory does
// not grow with the size of the job. One archive may be read from several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "xps/PartContent.h"

struct zip;

namespace host::xps
{

class ZipArchive : public std::enable_shared_from_this<ZipArchive>
{
public:
    struct Entry
    {
        std::string name;  // as the archive stores it, without a leading "/"
        std::uint64_t size = 0;
        bool stored = false;  // not compressed
    };

    // Throws PackageError for a file that is not a zip archive, is truncated, encrypted, or beyond the limits of
    // xps/Limits.h.
    static std::shared_ptr<ZipArchive> Open(const std::string& path);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    const std::vector<Entry>& Entries() const { return m_entries; }

    // The bytes of these entries one after another: the pieces of one part, in order.
    std::shared_ptr<const PartContent> Content(std::vector<std::size_t> entries) const;

private:
    friend class ZipEntryReader;
    ZipArchive() = default;

    zip* m_archive = nullptr;
    std::vector<Entry> m_entries;
    // libzip's archives are not safe to share between threads; every call on one is made under this lock.
    mutable std::mutex m_mutex;
};

}  // namespace host::xps

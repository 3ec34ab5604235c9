// The bytes of a part. A content never changes once made: a part that is rewritten gets a new content, so that
// a stream opened on the old one reads on undisturbed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host::xps
{

class ContentReader
{
public:
    virtual ~ContentReader() = default;
    // Up to size bytes, fewer only at the end; 0 at the end. Throws PackageError when the bytes cannot be read.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
};

class PartContent
{
public:
    virtual ~PartContent() = default;
    // Bytes in all. May have to read the part once to know (a rewritten markup); throws PackageError then.
    virtual std::uint64_t Size() const = 0;
    // A reader at the first byte. Readers of one content are independent of each other.
    virtual std::unique_ptr<ContentReader> Open() const = 0;
};

std::shared_ptr<const PartContent> MakeMemoryContent(std::string bytes);

// Reads a content whole. Only for parts that the host parses, whose size the caller has bounded.
std::string ReadAll(const PartContent& content);

}  // namespace host::xps

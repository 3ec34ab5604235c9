/*
 * Keeps a part's bytes in one shared constant string, from which each reader copies at its own
 * position, and gathers any content into a string.
 */
#include "xps/PartContent.h"

#include <algorithm>
#include <cstring>

namespace host::xps
{
namespace
{

class MemoryContent final : public PartContent
{
public:
    explicit MemoryContent(std::string bytes) : m_bytes(std::make_shared<const std::string>(std::move(bytes))) {}

    std::uint64_t Size() const override { return m_bytes->size(); }
    std::unique_ptr<ContentReader> Open() const override { return std::make_unique<Reader>(m_bytes); }

private:
    class Reader final : public ContentReader
    {
    public:
        // Shares ownership of the bytes, so a reader stays usable after its content is gone.
        explicit Reader(std::shared_ptr<const std::string> bytes) : m_bytes(std::move(bytes)) {}

        std::size_t Read(void* buffer, std::size_t size) override
        {
            // The position never passes the size, so the subtraction cannot wrap. With 10 bytes,
            // position 8 and a request for 5, count is 2, and the next call gives 0.
            const std::size_t count = std::min(size, m_bytes->size() - m_position);
            std::memcpy(buffer, m_bytes->data() + m_position, count);
            m_position += count;
            return count;
        }

    private:
        std::shared_ptr<const std::string> m_bytes;
        std::size_t m_position = 0;
    };

    std::shared_ptr<const std::string> m_bytes;
};

}  // namespace

std::shared_ptr<const PartContent> MakeMemoryContent(std::string bytes)
{
    return std::make_shared<MemoryContent>(std::move(bytes));
}

std::string ReadAll(const PartContent& content)
{
    std::string bytes;
    const auto reader = content.Open();
    char buffer[65536];
    while (const std::size_t count = reader->Read(buffer, sizeof buffer))
    {
        bytes.append(buffer, count);
    }
    return bytes;
}

}  // namespace host::xps

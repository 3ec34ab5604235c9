#include "xps/FontObfuscation.h"

#include <string>

#include "xps/PartName.h"

namespace host::xps
{
namespace
{

constexpr std::size_t kObfuscatedBytes = 32;
constexpr std::size_t kGuidDigits = 32;

class ObfuscatedContent final : public PartContent
{
public:
    ObfuscatedContent(std::shared_ptr<const PartContent> content, const ObfuscationKey& key)
        : m_content(std::move(content)), m_key(key)
    {
    }

    std::uint64_t Size() const override { return m_content->Size(); }
    std::unique_ptr<ContentReader> Open() const override { return std::make_unique<Reader>(m_content->Open(), m_key); }

private:
    class Reader final : public ContentReader
    {
    public:
        Reader(std::unique_ptr<ContentReader> reader, const ObfuscationKey& key)
            : m_reader(std::move(reader)), m_key(key)
        {
        }

        std::size_t Read(void* buffer, std::size_t size) override
        {
            const std::size_t count = m_reader->Read(buffer, size);
            ApplyObfuscation(m_key, m_position, static_cast<std::uint8_t*>(buffer), count);
            // Advances by what was really read, so that after a short read the next one still
            // meets the right key byte.
            m_position += count;
            return count;
        }

    private:
        std::unique_ptr<ContentReader> m_reader;
        ObfuscationKey m_key;
        std::uint64_t m_position = 0;
    };

    std::shared_ptr<const PartContent> m_content;
    ObfuscationKey m_key;
};

}  // namespace

std::optional<ObfuscationKey> ObfuscationKeyOf(std::string_view partName)
{
    std::string_view leaf = partName.substr(FolderOf(partName).size());
    leaf = leaf.substr(0, leaf.find('.'));
    if (leaf.size() >= 2 && leaf.front() == '{' && leaf.back() == '}')
    {
        leaf = leaf.substr(1, leaf.size() - 2);
    }
    // 8-4-4-4-12 hexadecimal digits.
    constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    // 36 characters with the dashes; a brace without its partner was kept above and fails here or
    // at the digits.
    if (leaf.size() != kGuidDigits + 4)
    {
        return std::nullopt;
    }
    std::string digits;
    for (std::size_t i = 0; i < leaf.size(); ++i)
    {
        const bool dash = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
        if (dash != (leaf[i] == '-') || (!dash && HexValue(leaf[i]) < 0))
        {
            return std::nullopt;
        }
        if (!dash)
        {
            digits += leaf[i];
        }
    }
    // The key is the GUID's bytes as its text reads them, last byte first.
    ObfuscationKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        // The first pair of digits goes to the last byte of the key, the last pair to key[0].
        key[key.size() - 1 - i] = static_cast<std::uint8_t>(HexValue(digits[2 * i]) * 16 + HexValue(digits[2 * i + 1]));
    }
    return key;
}

void ApplyObfuscation(const ObfuscationKey& key, std::uint64_t offset, std::uint8_t* bytes, std::size_t size)
{
    // The offset counts from the content's start: 10 bytes read at offset 30 have only their first
    // two changed.
    for (std::size_t i = 0; i < size && offset + i < kObfuscatedBytes; ++i)
    {
        bytes[i] ^= key[(offset + i) % key.size()];
    }
}

std::shared_ptr<const PartContent> Obfuscated(std::shared_ptr<const PartContent> content, const ObfuscationKey& key)
{
    return std::make_shared<ObfuscatedContent>(std::move(content), key);
}

}  // namespace host::xps

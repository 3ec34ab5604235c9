/*
 * Turns OpenXPS markup into XPS 1.0 markup by replacing bytes, without parsing the XML. Detect
 * picks the encoding from the first bytes, Encode spells the two namespaces in it, and Rewriter
 * swaps one for the other in a stream of chunks, holding back a tail until more bytes or the end
 * arrive. RewrittenContent drives that stream once, on the first Size or Open, and serves both
 * from the copy kept in the store; RewriteOpenXpsMarkup runs the same Rewriter over a text in
 * memory.
 */
#include "xps/OpenXps.h"

#include <mutex>
#include <vector>

#include "xps/XpsNames.h"

namespace host::xps
{
namespace
{

constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

enum class Encoding
{
    Utf8,
    Utf16Little,
    Utf16Big,
};

// Goes by a byte order mark, or else by the zero byte beside a leading '<'. A position past the
// end reads as 0x100, which equals no byte, so empty or one-byte input falls through to UTF-8.
Encoding Detect(const std::string& start)
{
    const auto byte = [&](std::size_t i) { return i < start.size() ? static_cast<unsigned char>(start[i]) : 0x100; };
    if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == '<' && byte(1) == 0))
    {
        return Encoding::Utf16Little;
    }
    if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0 && byte(1) == '<'))
    {
        return Encoding::Utf16Big;
    }
    return Encoding::Utf8;
}

// Holds only for ASCII, where the high byte of a UTF-16 unit is zero: '<' becomes 3C 00
// little-endian and 00 3C big-endian.
std::string Encode(std::string_view ascii, Encoding encoding)
{
    std::string bytes;
    for (const char c : ascii)
    {
        if (encoding == Encoding::Utf16Big)
        {
            bytes += '\0';
        }
        bytes += c;
        if (encoding == Encoding::Utf16Little)
        {
            bytes += '\0';
        }
    }
    return bytes;
}

// Replaces every quote-led occurrence of the OpenXPS namespace, chunk by chunk, with a carry between chunks long
// enough that no occurrence is split.
class Rewriter
{
public:
    explicit Rewriter(Encoding encoding) : m_unit(encoding == Encoding::Utf8 ? 1 : 2)
    {
        for (const char quote : {'"', '\''})
        {
            const std::string q(1, quote);
            // No closing quote belongs to the pattern, so a longer name that begins with the
            // namespace matches too and keeps its tail.
            m_patterns.emplace_back(Encode(q + std::string(kOpenXpsNamespace), encoding),
                                    Encode(q + std::string(kXpsNamespace), encoding));
        }
        m_keep = m_patterns.front().first.size() - m_unit;
    }

    // Rewritten bytes that are final; the rest waits for the next chunk or the end.
    std::string Feed(std::string_view bytes, bool end)
    {
        m_pending.append(bytes);
        std::string out;
        std::size_t at = 0;
        // The size test keeps the unsigned subtraction from wrapping while fewer than m_keep bytes
        // wait; limit is then 0 and nothing goes out.
        const std::size_t limit = end ? m_pending.size() : (m_pending.size() > m_keep ? m_pending.size() - m_keep : 0);
        while (at < limit)
        {
            bool replaced = false;
            // In UTF-16 a match may start only on a whole unit, counted from the start of the
            // stream: once 3 bytes have been consumed, at = 1 is byte 4 and is tried, at = 0 is
            // byte 3 and is not.
            if ((m_offset + at) % m_unit == 0)
            {
                for (const auto& [from, to] : m_patterns)
                {
                    if (m_pending.compare(at, from.size(), from) == 0)
                    {
                        out += to;
                        at += from.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
            {
                out += m_pending[at];
                ++at;
            }
        }
        m_pending.erase(0, at);
        m_offset += at;
        return out;
    }

private:
    std::size_t m_unit;
    std::vector<std::pair<std::string, std::string>> m_patterns;
    std::size_t m_keep = 0;
    std::string m_pending;
    std::uint64_t m_offset = 0;
};

class RewrittenContent final : public PartContent
{
public:
    RewrittenContent(std::shared_ptr<const PartContent> source, std::shared_ptr<PartStore> store)
        : m_source(std::move(source)), m_store(std::move(store))
    {
    }

    std::uint64_t Size() const override { return Made()->Size(); }
    std::unique_ptr<ContentReader> Open() const override { return Made()->Open(); }

private:
    const std::shared_ptr<const PartContent>& Made() const
    {
        // If reading or writing throws, call_once leaves the flag unset and the next call starts
        // again with a new reader and writer. Threads that arrive meanwhile wait for the result.
        std::call_once(m_once,
                       [this]
                       {
                           const auto reader = m_source->Open();
                           auto writer = m_store->NewWriter();
                           std::string chunk(kReadBytes, '\0');
                           std::size_t count = reader->Read(chunk.data(), chunk.size());
                           Rewriter rewriter(Detect(chunk.substr(0, count)));
                           while (count > 0)
                           {
                               const std::string out = rewriter.Feed(std::string_view(chunk.data(), count), false);
                               writer->Write(out.data(), out.size());
                               count = reader->Read(chunk.data(), chunk.size());
                           }
                           const std::string rest = rewriter.Feed({}, true);
                           writer->Write(rest.data(), rest.size());
                           m_made = writer->Finish();
                       });
        return m_made;
    }

    std::shared_ptr<const PartContent> m_source;
    std::shared_ptr<PartStore> m_store;
    mutable std::once_flag m_once;
    mutable std::shared_ptr<const PartContent> m_made;
};

}  // namespace

std::shared_ptr<const PartContent> AsXpsMarkup(std::shared_ptr<const PartContent> openXpsMarkup,
                                               std::shared_ptr<PartStore> store)
{
    return std::make_shared<RewrittenContent>(std::move(openXpsMarkup), std::move(store));
}

std::string RewriteOpenXpsMarkup(const std::string& markup)
{
    Rewriter rewriter(Detect(markup.substr(0, 4)));
    return rewriter.Feed(markup, true);
}

}  // namespace host::xps

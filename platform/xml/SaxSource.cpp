/*
 * Feeds a parser bytes on demand, from a COM stream through one fixed buffer or from a string in
 * memory. Either way a cursor moves on by what each call copies, so a source serves one parse.
 */
#include "xml/SaxSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "xml/XmlLimits.h"

namespace tesklayer::xml
{

StreamSaxSource::StreamSaxSource(Microsoft::WRL::ComPtr<ISequentialStream> stream)
    : m_stream(std::move(stream)), m_piece(kReadChunkBytes)
{
}

int StreamSaxSource::Read(char* buffer, int size)
{
    if (m_failed)
    {
        return -1;
    }
    if (size <= 0)
    {
        return 0;
    }
    // The stream is read only when the piece is used up: a full 65536 bytes asked for by 4000 last
    // sixteen calls, and a seventeenth takes the remaining 1536.
    if (m_next == m_end && !m_atEnd)
    {
        ULONG read = 0;
        const HRESULT hr = m_stream->Read(m_piece.data(), static_cast<ULONG>(m_piece.size()), &read);
        // A count above the buffer's size would make the copy below run past the piece.
        if (FAILED(hr) || read > m_piece.size())
        {
            m_failed = true;
            return -1;
        }
        // A stream answers S_FALSE for a short read before its end as well, so only an empty read ends it.
        m_atEnd = read == 0;
        m_next = 0;
        m_end = read;
    }
    const std::size_t count = std::min(m_end - m_next, static_cast<std::size_t>(size));
    std::memcpy(buffer, m_piece.data() + m_next, count);
    m_next += count;
    return static_cast<int>(count);
}

TextSaxSource::TextSaxSource(std::string text) : m_text(std::move(text)) {}

int TextSaxSource::Read(char* buffer, int size)
{
    if (size <= 0)
    {
        return 0;
    }
    const std::size_t count = std::min(m_text.size() - m_next, static_cast<std::size_t>(size));
    std::memcpy(buffer, m_text.data() + m_next, count);
    m_next += count;
    return static_cast<int>(count);
}

}  // namespace tesklayer::xml

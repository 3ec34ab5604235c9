// Where the bytes of one SAX parse come from: a stream read piece by piece as the parser asks, or a text held
// whole. Nothing here holds more than one piece of a stream.
#pragma once

#include <string>
#include <vector>

#include <objbase.h>
#include <wrl/client.h>

namespace tesklayer::xml
{

class SaxSource
{
public:
    virtual ~SaxSource() = default;

    // Fills up to size bytes of buffer and returns how many it filled, 0 at the end of the source; -1 when the
    // source cannot be read, which it then keeps answering.
    virtual int Read(char* buffer, int size) = 0;
    // True once a read has failed.
    virtual bool Failed() const = 0;
};

// A stream, from where it stands to its end, read in pieces of kReadChunkBytes.
class StreamSaxSource final : public SaxSource
{
public:
    explicit StreamSaxSource(Microsoft::WRL::ComPtr<ISequentialStream> stream);

    int Read(char* buffer, int size) override;
    bool Failed() const override { return m_failed; }

private:
    Microsoft::WRL::ComPtr<ISequentialStream> m_stream;
    std::vector<char> m_piece;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

// Markup already in memory, as UTF-8.
class TextSaxSource final : public SaxSource
{
public:
    explicit TextSaxSource(std::string text);

    int Read(char* buffer, int size) override;
    bool Failed() const override { return false; }

private:
    std::string m_text;
    std::size_t m_next = 0;
};

}  // namespace tesklayer::xml

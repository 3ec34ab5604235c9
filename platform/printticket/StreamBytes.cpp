/*
 * Copies a document between a COM stream and memory in chunks of at most 64 KB. Both directions
 * accept partial transfers and loop until done, and both turn a failing HRESULT into an ApiFailure
 * that carries it.
 */
#include "printticket/StreamBytes.h"

#include <algorithm>
#include <cstdio>

#include "printticket/SchemaDocument.h"

namespace tesklayer::printticket
{
namespace
{

constexpr ULONG kChunkBytes = 64 * 1024;

std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace

std::string ReadWholeStream(IStream* stream, HRESULT tooLarge, const std::string& what)
{
    // Streams that cannot seek (STG_E_INVALIDFUNCTION, E_NOTIMPL) are read from where they stand.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    std::string bytes;
    char chunk[kChunkBytes];
    for (;;)
    {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, kChunkBytes, &read);
        if (FAILED(hr))
        {
            throw ApiFailure(hr, what + " cannot be read (" + Hex(hr) + ").");
        }
        // Keeps the append inside the chunk even if a stream reports more bytes than were asked
        // for.
        read = std::min(read, kChunkBytes);
        if (bytes.size() + read > kMaxDocumentBytes)
        {
            throw ApiFailure(tooLarge, what + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes.");
        }
        bytes.append(chunk, read);
        // Only a count of zero means the end; a short read is followed by another one.
        if (read == 0)
        {
            return bytes;
        }
    }
}

void WriteWholeStream(IStream* stream, std::string_view bytes, const std::string& what)
{
    while (!bytes.empty())
    {
        const ULONG count = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), kChunkBytes));
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), count, &written);
        if (FAILED(hr))
        {
            throw ApiFailure(hr, what + " cannot be written (" + Hex(hr) + ").");
        }
        // Zero bytes taken would repeat the loop forever, and a count above the request would move
        // remove_prefix past the end. Anything between is progress: if 1000 of 65536 bytes are
        // taken, the next pass starts at byte 1000.
        if (written == 0 || written > count)
        {
            throw ApiFailure(STG_E_MEDIUMFULL, what + " cannot be written: the stream took " + std::to_string(written) +
                                                   " of " + std::to_string(count) + " bytes.");
        }
        bytes.remove_prefix(written);
    }
    const HRESULT hr = stream->Commit(0);
    // Streams without transactions have nothing to commit.
    if (FAILED(hr) && hr != E_NOTIMPL && hr != STG_E_INVALIDFUNCTION)
    {
        throw ApiFailure(hr, what + " cannot be committed (" + Hex(hr) + ").");
    }
}

}  // namespace tesklayer::printticket

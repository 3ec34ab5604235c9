// The pipeline's streams over part contents: every read stream starts at the first byte of the content it was
// opened on; a write stream collects bytes in the job's part store and hands over the new content when it is
// closed, once (a second Close does nothing).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "xps/PartContent.h"
#include "xps/PartStore.h"

namespace host::xps
{

Microsoft::WRL::ComPtr<IPrintReadStream> MakeReadStream(std::shared_ptr<const PartContent> content);

enum class WholeRead
{
    Done,
    Failed,    // a read failed
    TooLarge,  // the bytes passed the limit
};

// Reads the stream from where it stands to its end onto the end of bytes (a std::string or a vector of bytes), in
// pieces, and stops as soon as bytes hold more than limit: a stream may be a device that never ends.
template <class Bytes>
WholeRead ReadWhole(IPrintReadStream& stream, std::size_t limit, Bytes& bytes)
{
    constexpr ULONG kChunkBytes = 1 << 16;
    for (BOOL atEnd = FALSE; !atEnd;)
    {
        const std::size_t size = bytes.size();
        bytes.resize(size + kChunkBytes);
        ULONG read = 0;
        const HRESULT hr = stream.ReadBytes(bytes.data() + size, kChunkBytes, &read, &atEnd);
        bytes.resize(size + read);
        if (FAILED(hr))
        {
            return WholeRead::Failed;
        }
        if (bytes.size() > limit)
        {
            return WholeRead::TooLarge;
        }
        if (read == 0)
        {
            break;
        }
    }
    return WholeRead::Done;
}

// Why the last read of a part on this thread failed (a truncated or corrupt entry, say), or the last write of one
// (a full disk), for the job's error line: the stream itself can only answer an HRESULT. Empty when none failed
// since the last Clear.
std::string LastReadFailureOfThread();
void ClearReadFailureOfThread();
void SetReadFailureOfThread(std::string why);

// Receives the new content; when the store could not keep the bytes, a content whose every read fails with the
// store's reason (or null, without memory even for that).
using ContentSink = std::function<void(std::shared_ptr<const PartContent>)>;
Microsoft::WRL::ComPtr<IPrintWriteStream> MakeWriteStream(const std::shared_ptr<PartStore>& store, ContentSink closed);

}  // namespace host::xps

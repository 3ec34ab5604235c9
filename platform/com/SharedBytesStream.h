// Streams over bytes that several objects share and nobody changes: every resource of the object model hands out
// a fresh one over its own bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <objbase.h>

namespace tesklayer::detail
{

using SharedBytes = std::shared_ptr<const std::vector<std::byte>>;

// A new read-only stream at the start of the bytes (Write and SetSize fail with STG_E_ACCESSDENIED).
HRESULT CreateSharedBytesStream(SharedBytes bytes, IStream** stream);

// Reads a stream from its start (or from where it is, when it cannot seek) to its end. A stream that holds more
// than maxBytes is read no further than one byte past them: HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE).
HRESULT ReadWholeStream(IStream* stream, std::vector<std::byte>& bytes, std::size_t maxBytes);

// Writes all of the bytes to the stream.
HRESULT WriteAll(ISequentialStream* stream, const std::vector<std::byte>& bytes);

}  // namespace tesklayer::detail

// Moving a whole document through the caller's COM streams.
#pragma once

#include <string>
#include <string_view>

#include <objbase.h>

namespace tesklayer::printticket
{

// The most a ticket or capabilities document may hold; a larger one is refused rather than read into memory.
inline constexpr std::size_t kMaxDocumentBytes = 16u << 20;

// Reads the stream from its start (from where it stands when it cannot seek) to its end. A stream that fails gives
// an ApiFailure with its HRESULT; one longer than kMaxDocumentBytes an ApiFailure with `tooLarge`.
std::string ReadWholeStream(IStream* stream, HRESULT tooLarge, const std::string& what);

// Writes the bytes at the stream's current position and commits them.
void WriteWholeStream(IStream* stream, std::string_view bytes, const std::string& what);

}  // namespace tesklayer::printticket

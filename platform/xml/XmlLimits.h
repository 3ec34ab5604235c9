// Limits on the XML the layer reads; the Limits section of docs/architecture.md states them with all the others.
#pragma once

#include <cstddef>

namespace tesklayer::xml
{

// A document source longer than this is refused before parsing: print tickets and capabilities are a few
// kilobytes, and a page's markup stays far below it.
constexpr std::size_t kMaxDocumentBytes = 64u << 20;
// Reads from a source stream are made in pieces of this size.
constexpr unsigned kReadChunkBytes = 64u << 10;

}  // namespace tesklayer::xml

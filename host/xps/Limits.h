// Every limit that the host puts on a package it reads. A package beyond one of them is refused with a line that
// names the limit, never read in part. The Limits section of docs/architecture.md states these together with the
// limits of the layer, the renderer and the codecs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::xps
{

// Entries of the zip archive, pieces and [trash] included.
constexpr std::size_t kMaxPartCount = 100000;

// Bytes of one part once inflated, all its pieces together. A part that would inflate past this is refused
// before it is read, and a reader that is handed more than its entry promised stops there.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t{1} << 30;

// Bytes of a part that the host itself parses whole: content types, relationships, document sequences and
// fixed documents. Page markup, fonts and images are only streamed and never held whole by the host.
constexpr std::uint64_t kMaxStructureBytes = std::uint64_t{64} << 20;

// Characters of a part name or of a reference to one.
constexpr std::size_t kMaxNameLength = 1024;

// Depth of elements in the XML that the host parses.
constexpr int kMaxXmlDepth = 64;

// Documents in the sequence, pages in one document, relationships of one part.
constexpr std::size_t kMaxDocuments = 10000;
constexpr std::size_t kMaxPagesPerDocument = 100000;
constexpr std::size_t kMaxRelationships = 10000;

// Resource dictionaries that name further resources, followed this deep from a page.
constexpr int kMaxResourceNesting = 8;

}  // namespace host::xps

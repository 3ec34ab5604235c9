#pragma once

#include <cstddef>
#include <cstdint>

// The layout of the colour parameter file. Counts, offsets, indexes and lookup-table grid words are big-endian;
// the words of trapping and edge-enhancement records are little-endian. Positions count from the start of
// the file.
//
//     header     magic "HOST_DRV" (8), header text (16), header word (4), block count B (4)
//     directory  B entries: name (24, not used), block position (4)
//     block      name (24), unused word (4), record count R (4), R record offsets relative to the block (4 each),
//                index count N (4), N record numbers (2 each) naming records 0 to R - 1
//     records    DLUT 19,656 bytes, trapping 28, edge enhancement 1,068; each begins with a 4-byte name
//
// What the reader accepts of a file is stated here: every structure lies wholly inside the file, and no two
// structures share bytes unless they are one and the same (several directory entries may name one block, several
// offsets one record). So what a file makes the reader hold grows with its length, not with its counts.
namespace base::imaging::dacs::format
{

inline constexpr char kMagic[] = "HOST_DRV";
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kHeaderTextSize = 16;
inline constexpr std::size_t kHeaderWordSize = 4;
inline constexpr std::size_t kHeaderSize = 32;  // magic, text, word and block count
inline constexpr std::size_t kDirectoryEntrySize = 28;
inline constexpr std::size_t kDirectoryNameSize = 24;

inline constexpr std::size_t kBlockNameSize = 24;
inline constexpr std::size_t kBlockFixedSize = 36;  // name, unused word, record count, index count
inline constexpr std::size_t kRecordOffsetSize = 4;
inline constexpr std::size_t kRecordNumberSize = 2;

inline constexpr char kDlutPrefix[] = "P_DLUT";
inline constexpr char kTrappingPrefix[] = "P_TRP";
inline constexpr char kEdgeEnhancementPrefix[] = "P_EE";

inline constexpr std::size_t kRecordNameSize = 4;
inline constexpr std::size_t kDlutRecordSize = 19656;
inline constexpr std::size_t kTrappingRecordSize = 28;
inline constexpr std::size_t kEdgeEnhancementRecordSize = 1068;

// The message of every refusal.
inline constexpr char kInvalidFormat[] = "invalid dacs file format.";

}  // namespace base::imaging::dacs::format

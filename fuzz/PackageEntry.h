// The layout of a package_reader input, shared with the seed maker: the entries of a zip archive, which the entry
// point zips itself, so that the fuzzer works on names and markup rather than on checksums; or the archive's bytes
// as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"

namespace fuzz
{

// The first byte: bit 0 clear, the rest is an archive; bit 0 set, the rest is entries, each a byte of name length,
// the name, a word of length and the bytes, compressed in the archive when bit 1 is set.
inline constexpr std::uint8_t kPackageAsEntries = 1;
inline constexpr std::uint8_t kPackageDeflated = 2;

struct PackageEntry
{
    std::string name;  // as the archive stores it, without a leading "/"
    std::string bytes;
};

std::vector<PackageEntry> TakePackageEntries(FuzzInput& input);
// The bytes that TakePackageEntries reads back as these entries (names shorter than 256 bytes, contents than
// 64 KiB).
std::string JoinPackageEntries(const std::vector<PackageEntry>& entries);

// A zip archive of the entries, made in memory.
std::string ZipBytes(const std::vector<PackageEntry>& entries, bool deflated);

}  // namespace fuzz

// The fuzz entry points: each takes one input of outside bytes through the code that reads such bytes in the
// driver. Each libFuzzer target calls one of them, and the replay tests call the same one with the committed
// seeds and findings, built with the ordinary compiler.
//
// An entry returns what became of the input. What the code under test must never do (crash, overflow, leak,
// break a promise of its interface) aborts, under the sanitizers or through FuzzCheck.
//
// Readers of outside bytes that have an entry here: the line decoder, the re-coder that reads a coded page, and
// the colour parameter file. The XPS package reader, print tickets and page markup get theirs when they exist:
// one function here, one line in kEntries, one tesk_fuzzer line in fuzz/CMakeLists.txt, and a seed folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz
{

enum class Outcome
{
    Accepted,  // read (decoded, re-coded) as far as the input goes
    Refused,   // turned away through the reader's own failure report
};

// Header bytes: width, height, the codec parameters, the fill byte and the read size; then five code streams
// (FuzzInput.h). The streams are decoded line by line; a decoded image is coded again and must decode the same.
Outcome AllaDecoder(const std::uint8_t* data, std::size_t size);

// Header bytes: width, height, the budget as a share of the coded size, the compress mode and the number of
// further calls; then the five plane streams of a line-coded CMYK page, re-coded by Jako5ch::Compress.
Outcome Jako5chRecode(const std::uint8_t* data, std::size_t size);

// The bytes are a colour parameter file. Every block that its directory names is then asked for all its
// records and every value they hold.
Outcome DacsDlbRead(const std::uint8_t* data, std::size_t size);

using Entry = Outcome (*)(const std::uint8_t* data, std::size_t size);

struct NamedEntry
{
    std::string_view name;  // the fuzz target, and its folders fuzz/corpus/<name>/ and tests/fuzz/data/<name>/
    Entry entry;
};

inline constexpr NamedEntry kEntries[] = {
    {"alla_decoder", AllaDecoder},
    {"jako5ch", Jako5chRecode},
    {"dacs_dlb", DacsDlbRead},
};

}  // namespace fuzz

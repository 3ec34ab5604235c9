// The fuzz entry points: each takes one input of outside bytes through the code that reads such bytes in the
// driver. Each libFuzzer target calls one of them, and the replay tests call the same one with the committed
// seeds and findings, built with the ordinary compiler.
//
// An entry returns what became of the input. What the code under test must never do (crash, overflow, leak,
// break a promise of its interface) aborts, under the sanitizers or through FuzzCheck.
//
// Readers of outside bytes that have an entry here: the line decoder, the re-coder that reads a coded page, the
// colour parameter file, the XPS package reader, print tickets, and page markup. A new reader takes one function
// here, one line in kEntries, one tesk_fuzzer line in fuzz/CMakeLists.txt, and a seed folder.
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

// A package as the host reads it (PackageEntry.h gives the layout): every part it hands out, and every ticket,
// resource and thumbnail they name, is read to its end.
Outcome PackageRead(const std::uint8_t* data, std::size_t size);

// Three words give the lengths of the user's ticket, the job's and the document's; the page's is the rest. The
// user's ticket opens the ticket manager, the others are merged onto it level by level (an empty one merges no
// ticket), and each merged level is read by the ticket parameters of the raster, N-up and booklet filters and by
// the page validation's accessors.
Outcome TicketMerge(const std::uint8_t* data, std::size_t size);

// Header bytes: the handler (turn and scale, blank page, N-up cell, booklet cell, poster tile), the angle, the
// scale, flags (bit 0 fit, border, left-top binding or crop lines; for N-up bits 1-3 the pages per sheet and bits
// 4-7 the order, for a poster bits 1-2 the tiles and bit 3 a landscape sheet), the cell; then the page's markup.
// What a handler accepts must parse again.
Outcome PageRewrite(const std::uint8_t* data, std::size_t size);

using Entry = Outcome (*)(const std::uint8_t* data, std::size_t size);

struct NamedEntry
{
    std::string_view name;  // the fuzz target, and its folders fuzz/corpus/<name>/ and tests/fuzz/data/<name>/
    Entry entry;
};

inline constexpr NamedEntry kEntries[] = {
    {"alla_decoder", AllaDecoder},   {"jako5ch", Jako5chRecode},    {"dacs_dlb", DacsDlbRead},
    {"package_reader", PackageRead}, {"ticket_merge", TicketMerge}, {"page_rewrite", PageRewrite},
};

}  // namespace fuzz

// Small XPS packages that the tests make: zip entries written as given, so that a test can also make a package
// that is wrong in exactly one way.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{

struct ZipEntry
{
    std::string name;  // as the archive stores it, without a leading "/"
    std::string bytes;
    bool stored = false;
    // A large entry costs the test no memory: bytes, then `repeated` as many times as asked, then `tail`.
    std::string repeated = {};
    std::size_t times = 0;
    std::string tail = {};
};

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);
// One entry's bytes, as the archive holds them; empty when there is no such entry.
std::string ReadZipEntry(const std::filesystem::path& package, const std::string& name);
// Every entry's name and bytes, in the archive's order; none when the file is no archive.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(const std::filesystem::path& package);

// A part's relationships, given as (type, target) pairs.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget);
// A page of coloured rectangles, Width x Height in 1/96 inch, that needs no resource.
std::string ShapesPage(int seed, const std::string& namespaceUri = "http://schemas.microsoft.com/xps/2005/06");
// A print ticket choosing one option of one feature.
std::string Ticket(const std::string& feature, const std::string& option);

// A package of one sequence, documents of the given page counts, a ticket on the sequence, on the first document
// and on the first page, and every other part as a plain entry. Names: /FixedDocumentSequence.fdseq,
// /Documents/<d>/FixedDocument.fdoc, /Documents/<d>/Pages/<p>.fpage, /Metadata/Job_PT.xml, ...
std::vector<ZipEntry> ShapesPackage(const std::vector<int>& pagesPerDocument);

// The same entries with every one of them stored as interleaved pieces of about the given size, and a discarded
// piece under [trash].
std::vector<ZipEntry> Interleaved(const std::vector<ZipEntry>& entries, std::size_t pieceBytes);

}  // namespace testing_support

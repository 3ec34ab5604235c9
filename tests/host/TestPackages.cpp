/*
 * Builds small XPS packages as lists of ZipEntry values and turns such a list into a file with
 * libzip. ShapesPackage assembles its parts from Relationships, ShapesPage and Ticket, and
 * Interleaved can recut the list into pieces before WriteZip stores it. Nothing here checks that a
 * list forms a valid package, so a test may drop, rename or change entries between those steps.
 * ReadZipEntry and ReadZipEntries go the other way, and answer a file that cannot be opened with
 * an empty result instead of an exception.
 */
#include "TestPackages.h"

#include <zip.h>
#include <algorithm>
#include <stdexcept>

namespace testing_support
{
namespace
{

// Content types are assigned by extension alone, so a part with an extension not listed here would
// have no type. A test that adds such a part needs another Default element.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
    "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
    "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/vnd.ms-printing.printticket+xml\"/>"
    "<Default Extension=\"odttf\" ContentType=\"application/vnd.ms-package.obfuscated-opentype\"/>"
    "<Default Extension=\"ttf\" ContentType=\"application/vnd.ms-opentype\"/>"
    "<Default Extension=\"dict\" ContentType=\"application/vnd.ms-package.xps-resourcedictionary+xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "</Types>";

// Serves both as the markup namespace and as the stem of the relationship types, such as kXps +
// "/printticket". ShapesPage's default argument repeats the same text.
const std::string kXps = "http://schemas.microsoft.com/xps/2005/06";

// The bytes of an entry made as the archive is written.
struct Generated
{
    // Borrowed from the list given to WriteZip, which has to outlive the archive's closing.
    const ZipEntry* entry = nullptr;
    std::uint64_t position = 0;

    // The length of the three sections laid end to end: 3 bytes, then 2 repeated 4 times, then a
    // tail of 1 give 3 + 8 + 1 = 12.
    std::uint64_t Size() const
    {
        return entry->bytes.size() + entry->repeated.size() * entry->times + entry->tail.size();
    }
    // Finds one byte without building the entry. With the sections 3, 2 x 4 and 1, offset 6
    // becomes 3 within the repeated section and 3 % 2 picks its second byte, while offset 11
    // becomes 8, which is past that section, and picks the first byte of the tail. The offset must
    // be below Size().
    char At(std::uint64_t at) const
    {
        if (at < entry->bytes.size())
        {
            return entry->bytes[at];
        }
        at -= entry->bytes.size();
        // An empty `repeated` makes this product 0, so the modulo below is never reached with a
        // divisor of 0.
        if (at < entry->repeated.size() * entry->times)
        {
            return entry->repeated[at % entry->repeated.size()];
        }
        return entry->tail[at - entry->repeated.size() * entry->times];
    }
};

// The callback through which libzip pulls a generated entry. `state` is the Generated that
// WriteZip allocated, and the meaning of `data` and the return value depends on the command.
zip_int64_t Generate(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* generated = static_cast<Generated*>(state);
    switch (command)
    {
        case ZIP_SOURCE_OPEN:
            // Opening rewinds, so that a source read once can be read again from its first byte.
            generated->position = 0;
            return 0;
        case ZIP_SOURCE_READ:
        {
            // Clamped to what is left, so at the end the count is 0, which libzip takes as the end
            // of the data.
            const zip_uint64_t count = std::min<zip_uint64_t>(length, generated->Size() - generated->position);
            for (zip_uint64_t i = 0; i < count; ++i)
            {
                static_cast<char*>(data)[i] = generated->At(generated->position + i);
            }
            generated->position += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
        {
            auto* status = static_cast<zip_stat_t*>(data);
            zip_stat_init(status);
            // The size is known before any byte is made, so it can be reported without reading the
            // source through.
            status->size = generated->Size();
            status->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            // libzip sends this when it drops the last reference to the source, which makes it the
            // one place where the Generated is deleted.
            delete generated;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list of commands is variadic and needs the closing -1. A command handled above
            // must also be named here for libzip to know of it.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace

// Ids count up from R0 in the order of the pairs, which keeps them unique within the part. Types
// and targets are inserted as they are, without XML escaping, so the caller must pass text that is
// valid inside a quoted attribute. An empty list gives a root element with no children.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typeAndTarget)
    {
        text.append("<Relationship Id=\"R")
            .append(std::to_string(id++))
            .append("\" Type=\"")
            .append(type)
            .append("\" Target=\"")
            .append(target)
            .append("\"/>");
    }
    return text + "</Relationships>";
}

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    // ZIP_EXCL makes opening fail on an existing file, so an earlier package of the same name has
    // to go first. Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
    {
        throw std::runtime_error("cannot make " + path.string());
    }
    for (const ZipEntry& entry : entries)
    {
        // Neither kind of source copies the entry: the buffer source is told with 0 not to free
        // the bytes, and the other keeps a pointer to the entry. `times` alone decides between
        // them, so with 0 times `repeated` and `tail` are ignored.
        zip_source_t* source = entry.times == 0 ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                                                : zip_source_function(archive, Generate, new Generated{&entry});
        // Without ZIP_FL_OVERWRITE a second entry of the same name is refused, and ends in the
        // exception below.
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            // The archive owns a source only once it has been added, so after a failed add it must
            // be freed here, before the archive itself is discarded.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry.name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The entries are read and compressed here, not in the loop above. A failed close leaves the
    // archive allocated, hence the discard before throwing.
    if (zip_close(archive) != 0)
    {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// An entry that exists but holds nothing also gives an empty string, so the result alone does not
// tell it from a missing one. The name is matched exactly, case included.
std::string ReadZipEntry(const std::filesystem::path& package, const std::string& name)
{
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive)
    {
        return "";
    }
    std::string bytes;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0))
    {
        char buffer[4096];
        // Ends on 0 at the end of the entry and on a negative count on an error.
        for (zip_int64_t count = 0; (count = zip_fread(file, buffer, sizeof buffer)) > 0;)
        {
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        zip_fclose(file);
    }
    // Discarding closes without writing, which is all a read-only archive needs.
    zip_discard(archive);
    return bytes;
}

// Collects the names first and closes the archive, then lets ReadZipEntry open it anew for each
// entry. That is simple and fast enough only for small packages.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(const std::filesystem::path& package)
{
    std::vector<std::pair<std::string, std::string>> entries;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive)
    {
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        if (name)
        {
            // Copies the name, because the pointer belongs to the archive and dies with it.
            entries.emplace_back(name, "");
        }
    }
    zip_discard(archive);
    for (auto& [name, bytes] : entries)
    {
        bytes = ReadZipEntry(package, name);
    }
    return entries;
}

// Draws four triangles whose places and colours follow from the seed, so equal seeds give equal
// bytes and a test can compare a page it read with a fresh ShapesPage of the same seed.
std::string ShapesPage(int seed, const std::string& namespaceUri)
{
    const char* colours[] = {"#FF00FFFF", "#FFFF00FF", "#FFFFFF00", "#FF000000", "#FFE03020", "#FF2080E0"};
    std::string page = "<FixedPage xmlns=\"" + namespaceUri + "\" Width=\"400\" Height=\"300\" xml:lang=\"en\">";
    for (int i = 0; i < 4; ++i)
    {
        // With a seed that is not negative, x stays within 20 to 269 and y within 20 to 199, so
        // the far corners reach at most 359 and 279 and remain on the 400 x 300 page. Seed 1 and i
        // 0 give x = 57 and y = 79.
        const int x = 20 + ((seed * 37 + i * 53) % 250);
        const int y = 20 + ((seed * 59 + i * 31) % 180);
        page += "<Path Fill=\"" + std::string(colours[(seed + i) % 6]) + "\" Data=\"M " + std::to_string(x) + "," +
                std::to_string(y) + " L " + std::to_string(x + 90) + "," + std::to_string(y) + " " +
                std::to_string(x + 60) + "," + std::to_string(y + 80) + " Z\"/>";
    }
    return page + "</FixedPage>";
}

std::string Ticket(const std::string& feature, const std::string& option)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
           " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">"
           "<psf:Feature name=\"" +
           feature + "\"><psf:Option name=\"" + option + "\"/></psf:Feature></psf:PrintTicket>";
}

std::vector<ZipEntry> ShapesPackage(const std::vector<int>& pagesPerDocument)
{
    const std::string ticketType = kXps + "/printticket";
    std::vector<ZipEntry> entries{
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", Relationships({{kXps + "/fixedrepresentation", "/FixedDocumentSequence.fdseq"}})},
        {"_rels/FixedDocumentSequence.fdseq.rels", Relationships({{ticketType, "Metadata/Job_PT.xml"}})},
        {"Metadata/Job_PT.xml", Ticket("psk:JobInputBin", "psk:Tray2")},
    };
    std::string sequence = "<FixedDocumentSequence xmlns=\"" + kXps + "\">";
    // Runs on across documents, so every page differs: for {2, 1} the pages get seeds 1 and 2, and
    // the second document's page gets 3.
    int seed = 0;
    for (std::size_t d = 1; d <= pagesPerDocument.size(); ++d)
    {
        const std::string folder = "Documents/" + std::to_string(d) + "/";
        sequence += "<DocumentReference Source=\"" + folder + "FixedDocument.fdoc\"/>";
        std::string document = "<FixedDocument xmlns=\"" + kXps + "\">";
        for (int p = 1; p <= pagesPerDocument[d - 1]; ++p)
        {
            const std::string page = "Pages/" + std::to_string(p) + ".fpage";
            document += "<PageContent Source=\"" + page + "\"/>";
            entries.push_back({folder + page, ShapesPage(++seed)});
            if (d == 1 && p == 1)
            {
                // The target is relative to the page in Pages/, so "../Metadata/" leads to the
                // document's own Metadata folder.
                entries.push_back(
                    {folder + "Pages/_rels/1.fpage.rels", Relationships({{ticketType, "../Metadata/Page1_PT.xml"}})});
                entries.push_back({folder + "Metadata/Page1_PT.xml", Ticket("psk:PageOrientation", "psk:Landscape")});
            }
        }
        entries.push_back({folder + "FixedDocument.fdoc", document + "</FixedDocument>"});
        if (d == 1)
        {
            entries.push_back(
                {folder + "_rels/FixedDocument.fdoc.rels", Relationships({{ticketType, "Metadata/Document_PT.xml"}})});
            entries.push_back({folder + "Metadata/Document_PT.xml", Ticket("psk:PageOutputColor", "psk:Grayscale")});
        }
    }
    // Comes last because its markup is complete only after the loop has named every document.
    entries.push_back({"FixedDocumentSequence.fdseq", sequence + "</FixedDocumentSequence>"});
    return entries;
}

// Cuts each entry's `bytes` into numbered pieces, then orders them round by round. Only `name` and
// `bytes` are carried over, so the input should hold its content in `bytes`, and `pieceBytes` must
// be at least 1.
std::vector<ZipEntry> Interleaved(const std::vector<ZipEntry>& entries, std::size_t pieceBytes)
{
    std::vector<ZipEntry> pieces{{"[trash]/0000.dat", "discarded"}};
    for (const ZipEntry& entry : entries)
    {
        // Rounds up: 200 bytes in pieces of 97 make 3 pieces, of 97, 97 and 6 bytes. An empty
        // entry still gets one piece, which is both its first and its last.
        const std::size_t count = std::max<std::size_t>(1, (entry.bytes.size() + pieceBytes - 1) / pieceBytes);
        for (std::size_t i = 0; i < count; ++i)
        {
            pieces.push_back({entry.name + "/[" + std::to_string(i) + "]" + (i + 1 == count ? ".last" : "") + ".piece",
                              entry.bytes.substr(i * pieceBytes, pieceBytes)});
        }
    }
    // Pieces of different parts take turns, as a streaming producer writes them.
    std::vector<ZipEntry> turns;
    // The discarded piece belongs to no entry, so the rounds below would not pick it up.
    turns.push_back(pieces.front());
    for (std::size_t round = 0; turns.size() < pieces.size(); ++round)
    {
        for (const ZipEntry& entry : entries)
        {
            // The closing bracket is part of the prefix, so that round 1 does not also take piece
            // 10.
            const std::string prefix = entry.name + "/[" + std::to_string(round) + "]";
            for (const ZipEntry& piece : pieces)
            {
                if (piece.name.starts_with(prefix))
                {
                    turns.push_back(piece);
                }
            }
        }
    }
    return turns;
}

}  // namespace testing_support

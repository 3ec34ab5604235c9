/*
 * Builds a long XPS job by reading every entry of a source package into memory, finding the first
 * page of its first fixed document, and writing a new package whose document lists numbered copies
 * of that page. The other entries go across unchanged. Entry contents are held by shared pointers,
 * and libzip reads them only when the target is closed, so the entry list must outlive that close.
 * Failures are thrown as std::runtime_error, and the archive handles clean up on the way out.
 */
#include "JobBuilder.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench::chain
{
namespace
{

struct ArchiveClose
{
    // Discarding drops pending changes, so an exception while the target is being filled writes no
    // half-made package.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

Archive Open(const std::filesystem::path& path, int flags)
{
    int error = 0;
    Archive archive(zip_open(path.c_str(), flags, &error));
    if (!archive)
    {
        throw std::runtime_error("cannot open the package " + path.string());
    }
    return archive;
}

// Sizes the buffer from the entry's uncompressed size and accepts only a read of exactly that
// length, so a truncated part raises an error instead of passing as a short one.
std::string ReadEntry(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
    {
        throw std::runtime_error("cannot read a part's size");
    }
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
    {
        throw std::runtime_error(std::string("cannot open the part ") + stat.name);
    }
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
    {
        throw std::runtime_error(std::string("cannot read the part ") + stat.name);
    }
    return bytes;
}

// Keeps the trailing slash so that a name can be appended directly: "a/b/c.fdoc" gives "a/b/", and
// a name without a slash gives an empty string.
std::string DirectoryOf(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The first page a fixed document names, as an entry name of the package.
std::string FirstPageOf(const std::string& documentName, const std::string& markup)
{
    const std::string attribute = "Source=\"";
    const std::size_t start = markup.find(attribute);
    // A missing attribute passes npos on to end, so the one test below covers both a missing
    // attribute and a missing closing quote.
    const std::size_t end = start == std::string::npos ? start : markup.find('"', start + attribute.size());
    if (end == std::string::npos)
    {
        throw std::runtime_error("the fixed document names no page");
    }
    const std::string source = markup.substr(start + attribute.size(), end - start - attribute.size());
    // Entry names carry no leading slash, so an absolute source loses it. A relative one is joined
    // to the document's directory: "Pages/1.fpage" in "a/b/c.fdoc" gives "a/b/Pages/1.fpage".
    return source.front() == '/' ? source.substr(1) : DirectoryOf(documentName) + source;
}

// "a/Pages/1.fpage" gives "a/Pages/_rels/1.fpage.rels", the place where package readers look for a
// part's relationships.
std::string RelationshipsOf(const std::string& name)
{
    const std::string directory = DirectoryOf(name);
    return directory + "_rels/" + name.substr(directory.size()) + ".rels";
}

}  // namespace

void WriteRepeatedPageJob(const std::filesystem::path& source, const std::filesystem::path& target, int pages)
{
    const Archive in = Open(source, ZIP_RDONLY);
    const zip_int64_t count = zip_get_num_entries(in.get(), 0);
    // Every copy of the page shares one buffer, so that a long job costs the benchmark no more memory than a short one:
    // a child's peak resident set counts what the benchmark held when it forked.
    std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> entries;
    std::string documentName;
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const std::string name = zip_get_name(in.get(), zip_uint64_t(index), 0);
        entries.emplace_back(name, std::make_shared<const std::string>(ReadEntry(in.get(), zip_uint64_t(index))));
        // Only the first fixed document is rewritten; later ones stay as they are.
        if (documentName.empty() && name.ends_with(".fdoc"))
        {
            documentName = name;
        }
    }
    if (documentName.empty())
    {
        throw std::runtime_error("the package has no fixed document");
    }
    const auto document =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == documentName; });
    const std::string pageName = FirstPageOf(documentName, *document->second);
    // The old document makes way for the new one of the same name. The page name is worked out
    // first, because erasing destroys the entry and its markup.
    entries.erase(document);
    std::shared_ptr<const std::string> page;
    std::shared_ptr<const std::string> pageRelationships;
    bool hasRelationships = false;
    for (const auto& [name, bytes] : entries)
    {
        if (name == pageName)
        {
            page = bytes;
        }
        else if (name == RelationshipsOf(pageName))
        {
            pageRelationships = bytes;
            hasRelationships = true;
        }
    }
    // Copies stay in the original page's directory, so relative references inside them still
    // resolve.
    const std::string directory = DirectoryOf(pageName);
    std::string markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    for (int copy = 0; copy < pages; ++copy)
    {
        const std::string copyName = directory + "repeat" + std::to_string(copy) + ".fpage";
        markup += "<PageContent Source=\"/" + copyName + "\" />";
        entries.emplace_back(copyName, page);
        if (hasRelationships)
        {
            entries.emplace_back(RelationshipsOf(copyName), pageRelationships);
        }
    }
    markup += "</FixedDocument>";
    entries.emplace_back(documentName, std::make_shared<const std::string>(std::move(markup)));
    // Checked before the target is touched; past this point no entry holds a null pointer.
    if (!page)
    {
        throw std::runtime_error("the first page is not in the package");
    }

    // ZIP_EXCL refuses an existing file, so an older target has to go first.
    std::filesystem::remove(target);
    Archive out = Open(target, ZIP_CREATE | ZIP_EXCL);
    for (const auto& [name, bytes] : entries)
    {
        // The final 0 leaves ownership of the bytes with the entry list.
        zip_source_t* data = zip_source_buffer(out.get(), bytes->data(), bytes->size(), 0);
        if (!data || zip_file_add(out.get(), name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0)
        {
            // A successful add takes over the source; after a failed one it still belongs to the
            // caller. Freeing null does nothing.
            zip_source_free(data);
            throw std::runtime_error("cannot add the part " + name);
        }
    }
    // The buffers must live until the archive is written, which happens here.
    if (zip_close(out.get()) != 0)
    {
        throw std::runtime_error("cannot write the package " + target.string());
    }
    // A successful zip_close has already freed the handle, so it is released to keep the deleter
    // from discarding it again. After a failed close the deleter still does its work.
    static_cast<void>(out.release());
}

}  // namespace bench::chain

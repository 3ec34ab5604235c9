/*
 * Sorts the parts of a print job by the interfaces they offer and writes them through libzip as
 * one package. Add only stores references; Write walks documents and pages, claims each name in a
 * ZipOutput, queues part streams and generated markup there, and gathers links in Relationships
 * objects. Queued parts are not copied: their bytes are pulled through ReadPart while Commit
 * closes the archive, so parts, generated strings and the shared failure text must stay alive
 * until then. An exception on the way discards the archive.
 */
#include "xps/PackageWriter.h"
#include "xps/XmlText.h"

#include <zip.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "com/HresultCode.h"
#include "xps/FontObfuscation.h"
#include "xps/PackageError.h"
#include "xps/PartName.h"
#include "xps/PartStreams.h"
#include "xps/Parts.h"
#include "xps/XpsNames.h"

namespace host::xps
{
namespace
{

using Microsoft::WRL::ComPtr;

// Names the generated sequence when none was received, since the package root must point at one.
constexpr char kDefaultSequenceName[] = "/FixedDocumentSequence.fdseq";
constexpr char kFallbackContentType[] = "application/octet-stream";
// Entries carry one fixed time, so that the same job gives the same package.
constexpr time_t kEntryTime = 315619200;  // 1980-01-02

// Changes ASCII letters only, whatever the locale, which suits the comparison of content types.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Takes ownership: the BSTR is freed here and must not be used afterwards. Null gives an empty
// string.
std::string TakeText(BSTR text)
{
    std::string narrow = text ? Narrow(text) : "";
    SysFreeString(text);
    return narrow;
}

// The part's own name in rooted form: "Documents/1/a.fpage" becomes "/Documents/1/a.fpage". An
// empty name is refused here, so that the message speaks of a part and not of a reference.
template <class I>
std::string UriOf(const ComPtr<I>& part)
{
    BSTR uri = nullptr;
    if (FAILED(part->GetUri(&uri)))
    {
        throw PackageError("a part has no name");
    }
    const std::string name = TakeText(uri);
    if (name.empty())
    {
        throw PackageError("a part has no name");
    }
    return RootedName(name);
}

// A failed call counts as no ticket: the null result makes AddTicket return nothing, and the
// holder is written without that relationship.
template <class I>
ComPtr<IPartPrintTicket> TicketOf(const ComPtr<I>& holder)
{
    ComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = holder->GetPrintTicket(&ticket);
    return SUCCEEDED(hr) ? ticket : nullptr;
}

// One part's bytes for the zip library, read from the part's own stream when the archive is written.
struct StreamSource
{
    // Holds a reference of its own, so the part lives until the library sends ZIP_SOURCE_FREE.
    ComPtr<IPartBase> part;
    std::string name;
    std::optional<ObfuscationKey> key;
    // Measured once by AddPart, promised to the library by ZIP_SOURCE_STAT and enforced on each
    // read.
    std::uint64_t size = 0;
    ComPtr<IPrintReadStream> stream;
    // Bytes handed over since the last open.
    std::uint64_t position = 0;
    zip_error_t error;
    // Points at ZipOutput::m_failure, which the sources of one archive share. It stays valid
    // because the destructor discards the archive before the members go.
    std::string* failure;

    // A zip error carries only codes, so the readable cause travels through the shared string. The
    // first failure is kept, and a cause recorded for this thread is preferred to the general one
    // given here.
    void Fail(const std::string& cause)
    {
        if (failure->empty())
        {
            const std::string why = LastReadFailureOfThread();
            *failure = why.empty() ? cause : why;
        }
        zip_error_set(&error, ZIP_ER_READ, EIO);
    }
};

// The libzip callback behind one StreamSource. A return of -1 reports failure, and the library
// then fetches the details with ZIP_SOURCE_ERROR. Reading runs from open through reads to close,
// and ZIP_SOURCE_FREE comes last.
zip_int64_t ReadPart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<StreamSource*>(state);
    switch (command)
    {
        case ZIP_SOURCE_OPEN:
        {
            // Relies on GetStream handing out a stream at its first byte, as position restarts at
            // zero; AddPart has already moved the stream it got to the end.
            const HRESULT hr = source->part->GetStream(&source->stream);
            if (FAILED(hr))
            {
                source->Fail("cannot read " + source->name + " (" + HresultCode(hr) + ")");
                return -1;
            }
            source->position = 0;
            return 0;
        }
        case ZIP_SOURCE_READ:
        {
            ULONG read = 0;
            BOOL end = FALSE;
            // The library's length has 64 bits and ULONG 32, so the cap of 1 MiB keeps the cast
            // lossless. A short answer does no harm: the library asks again until it gets 0.
            const ULONG want = static_cast<ULONG>(std::min<zip_uint64_t>(length, 1u << 20));
            const HRESULT hr = source->stream->ReadBytes(data, want, &read, &end);
            if (FAILED(hr))
            {
                source->Fail("cannot read " + source->name + " (" + HresultCode(hr) + ")");
                return -1;
            }
            // A part that ends before its measured size, or runs past it, changed under the writer. The check
            // belongs here, at the part's end: the library also closes a part early when its own write failed,
            // and that failure, not the part, is then the cause.
            if ((read == 0 && source->position != source->size) || read > source->size - source->position)
            {
                // With a size of 100 and a position of 90, a read of 0 comes too early and a read
                // of 20 exceeds the 10 bytes left, while a read of 0 at 100 is the normal end. The
                // subtraction cannot wrap, as this check keeps position from passing size.
                source->Fail(source->name + " changed while it was written");
                return -1;
            }
            if (source->key)
            {
                // Works in the library's buffer and needs the offset of its first byte, so it has
                // to run before position advances.
                ApplyObfuscation(*source->key, source->position, static_cast<std::uint8_t*>(data), read);
            }
            source->position += read;
            return read;
        }
        case ZIP_SOURCE_CLOSE:
            // Drops the stream alone; part, key and size stay for another open.
            source->stream.Reset();
            return 0;
        case ZIP_SOURCE_STAT:
        {
            // Gives null and sets the error when the library's buffer is too small for the
            // structure.
            auto* status = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (!status)
            {
                return -1;
            }
            zip_stat_init(status);
            status->size = source->size;
            status->mtime = kEntryTime;
            // The bits say which fields are filled; checksum and compressed size are left to the
            // library.
            status->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            // The last call for this state, which nothing may touch afterwards. It ends the
            // ownership that passed to the library in AddPart.
            zip_error_fini(&source->error);
            delete source;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Has to match the cases above and end with -1. Seeking is not offered, so a part is
            // read front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Owns the archive and whatever must outlive its queued entries. Entries are only registered until
// Commit; if that is not reached or fails, the destructor discards the archive, which also frees
// the sources and their StreamSource states.
class ZipOutput
{
public:
    explicit ZipOutput(const std::string& path)
    {
        int code = 0;
        // ZIP_EXCL makes an existing file an error. The library creates the file only on closing,
        // so a discarded archive leaves none behind.
        m_archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
        if (!m_archive)
        {
            zip_error_t error;
            // Without an archive there is no handle to ask for the error, so a temporary one is
            // built from the code; its text is copied before zip_error_fini releases it.
            zip_error_init_with_code(&error, code);
            const std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw PackageError("cannot write the package: " + text);
        }
    }
    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;
    ~ZipOutput()
    {
        if (m_archive)
        {
            zip_discard(m_archive);
        }
    }

    // False when this very part is already in the package; throws when another part has its name.
    bool Claim(const std::string& name, IUnknown* identity)
    {
        // COM promises one fixed pointer per object only for IUnknown, so the identity is fetched
        // by QueryInterface and not taken from whichever interface the caller holds.
        ComPtr<IUnknown> unknown;
        if (identity)
        {
            identity->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
        }
        // Keys ignore letter case, so "/a/B.fpage" and "/A/b.fpage" collide. A null identity
        // stands for a generated part, and a received part with that name is then refused.
        const auto [entry, added] = m_names.emplace(PartKey(name), unknown.Get());
        if (!added && entry->second != unknown.Get())
        {
            throw PackageError("two different parts are named " + name);
        }
        if (added)
        {
            // The map holds bare pointers. This reference keeps the object alive, so its address
            // cannot be reused by a new part that would then pass for the old one.
            m_held.push_back(unknown);
        }
        return added;
    }

    // The final 0 tells the library not to free the buffer, which it reads only on closing. The
    // deque matters: push_back leaves its elements in place, while a vector could move short
    // strings together with their bytes.
    void AddText(const std::string& name, std::string text, const std::string& contentType)
    {
        m_texts.push_back(std::move(text));
        zip_source_t* source = zip_source_buffer(m_archive, m_texts.back().data(), m_texts.back().size(), 0);
        Add(name, source, contentType, Compression_Normal);
    }

    // A part and what it names: ticket, resources, and its relationships part.
    void AddPart(const ComPtr<IPartBase>& part, const std::string& name, const std::string& contentType,
                 std::optional<ObfuscationKey> key)
    {
        // Queues this part alone; tickets, resources and relationships are added by the callers.
        // This stream only measures the size, and ReadPart asks for another when the archive is
        // written.
        ComPtr<IPrintReadStream> stream;
        HRESULT hr = part->GetStream(&stream);
        ULONGLONG size = 0;
        if (SUCCEEDED(hr))
        {
            hr = stream->Seek(0, STREAM_SEEK_END, &size);
        }
        if (FAILED(hr))
        {
            const std::string why = LastReadFailureOfThread();
            throw PackageError(why.empty() ? "cannot read " + name + " (" + HresultCode(hr) + ")" : why);
        }
        EXpsCompressionOptions compression = Compression_Normal;
        part->GetPartCompression(&compression);
        // The values follow the field order of StreamSource. This function owns the state until
        // the source exists; from then on ZIP_SOURCE_FREE deletes it, so only the failure branch
        // below may do so.
        auto* state = new StreamSource{part, name, key, size, nullptr, 0, {}, &m_failure};
        zip_error_init(&state->error);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_function_create(ReadPart, state, &error);
        zip_error_fini(&error);
        if (!source)
        {
            zip_error_fini(&state->error);
            delete state;
            throw std::bad_alloc();
        }
        Add(name, source, contentType, compression);
    }

    // Must come last: it lists the content types gathered so far and then closes the archive,
    // which is when the queued parts are read. Relationships parts are covered by the extension
    // default, the others get an override by name.
    void Commit()
    {
        std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"" +
                            std::string(kContentTypesNamespace) + "\">\n<Default Extension=\"rels\" ContentType=\"" +
                            std::string(kRelationshipsType) + "\"/>\n";
        for (const auto& [name, type] : m_types)
        {
            types += "<Override PartName=\"" + EscapeAttribute(name) + "\" ContentType=\"" + EscapeAttribute(type) +
                     "\"/>\n";
        }
        types += "</Types>\n";
        m_texts.push_back(std::move(types));
        zip_source_t* source = zip_source_buffer(m_archive, m_texts.back().data(), m_texts.back().size(), 0);
        // Bypasses Add, which would list this entry among the types it describes. A source that
        // could not be made gives -1 too, and zip_source_free accepts null, so one branch handles
        // both failures.
        const zip_int64_t index =
            source ? zip_file_add(m_archive, "[Content_Types].xml", source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0)
        {
            zip_source_free(source);
            throw PackageError("cannot write the package: " + std::string(zip_strerror(m_archive)));
        }
        zip_file_set_mtime(m_archive, static_cast<zip_uint64_t>(index), kEntryTime, 0);
        if (zip_close(m_archive) != 0)
        {
            // The cause recorded by ReadPart names the part, which the library's own text cannot
            // do.
            const std::string cause = m_failure.empty() ? std::string(zip_strerror(m_archive)) : m_failure;
            throw PackageError("cannot write the package: " + cause);
        }
        // A successful close has freed the handle. After a failed one it is still open, so it
        // stays set for the destructor to discard.
        m_archive = nullptr;
    }

private:
    // Takes over the source: the archive owns it once zip_file_add succeeds, and it is freed here
    // when that fails.
    void Add(const std::string& name, zip_source_t* source, const std::string& contentType,
             EXpsCompressionOptions compression)
    {
        if (!source)
        {
            throw std::bad_alloc();
        }
        // Zip entries have no leading slash, so "/Documents/1/a.fpage" is stored as
        // "Documents/1/a.fpage". The name must therefore be rooted, or its first letter would be
        // lost.
        const zip_int64_t index = zip_file_add(m_archive, name.c_str() + 1, source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            throw PackageError("cannot write " + name + ": " + zip_strerror(m_archive));
        }
        const zip_int32_t method = compression == Compression_NotCompressed ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // Deflate levels: 9 for small, 1 for fast, 6 for the rest.
        const zip_uint32_t level = compression == Compression_Small ? 9 : compression == Compression_Fast ? 1 : 6;
        zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), method, level);
        zip_file_set_mtime(m_archive, static_cast<zip_uint64_t>(index), kEntryTime, 0);
        // The default written by Commit already types these; a part with that extension but
        // another type still needs its own override.
        if (!name.ends_with(".rels") || contentType != kRelationshipsType)
        {
            m_types.emplace_back(name, contentType);
        }
    }

    zip_t* m_archive = nullptr;
    std::map<std::string, IUnknown*> m_names;  // by PartKey: which part has the name
    std::vector<ComPtr<IUnknown>> m_held;
    std::deque<std::string> m_texts;  // the bytes of generated parts, alive until the archive is closed
    std::vector<std::pair<std::string, std::string>> m_types;
    std::string m_failure;
};

// The first answer wins: the type from IHostPart unless it is empty, then the image's properties,
// then the thumbnail's. The fallback serves a part that answers none of these.
std::string ContentTypeOf(IUnknown* part, std::string fallback)
{
    ComPtr<IHostPart> host;
    if (SUCCEEDED(part->QueryInterface(__uuidof(IHostPart), reinterpret_cast<void**>(&host))))
    {
        std::string type = host->HostContentType();
        if (!type.empty())
        {
            return type;
        }
    }
    BSTR text = nullptr;
    ComPtr<IPartImage> image;
    ComPtr<IPartThumbnail> thumbnail;
    if (SUCCEEDED(part->QueryInterface(__uuidof(IPartImage), reinterpret_cast<void**>(&image))) &&
        SUCCEEDED(image->GetImageProperties(&text)))
    {
        return TakeText(text);
    }
    if (SUCCEEDED(part->QueryInterface(__uuidof(IPartThumbnail), reinterpret_cast<void**>(&thumbnail))) &&
        SUCCEEDED(thumbnail->GetThumbnailProperties(&text)))
    {
        return TakeText(text);
    }
    return fallback;
}

// Gathers the links of one source part. Ids count from R0 and are unique within one object, which
// is enough because each object fills a relationships part of its own.
class Relationships
{
public:
    void Add(std::string_view type, const std::string& target)
    {
        m_text += "<Relationship Id=\"R" + std::to_string(m_count++) + "\" Type=\"" + std::string(type) +
                  "\" Target=\"" + EscapeAttribute(target) + "\"/>\n";
    }
    void WriteFor(ZipOutput& output, const std::string& source)
    {
        // A part without links gets no relationships part at all.
        if (m_count == 0)
        {
            return;
        }
        output.AddText(RelationshipsName(source),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"" +
                           std::string(kRelationshipsNamespace) + "\">\n" + m_text + "</Relationships>\n",
                       std::string(kRelationshipsType));
    }

private:
    std::string m_text;
    int m_count = 0;
};

// For types that lie under the XPS namespace; the thumbnail's type is passed whole, without this
// prefix.
std::string XpsRelationshipType(std::string_view segment)
{
    return std::string(kXpsNamespace) + "/" + std::string(segment);
}

// A resource of a page, once in the package however many pages name it.
void AddResource(ZipOutput& output, const ComPtr<IUnknown>& resource, const std::string& name)
{
    ComPtr<IPartBase> part;
    // The interface is tested first, so that an object without IPartBase claims no name. A refused
    // claim means that the part is already queued; the caller still adds its own relationship.
    if (FAILED(resource.As(&part)) || !output.Claim(name, resource.Get()))
    {
        return;
    }
    ComPtr<IPartFont> font;
    if (SUCCEEDED(resource.As(&font)))
    {
        BSTR text = nullptr;
        // Stays normal if the properties cannot be read, and the font is then written without a
        // key.
        EXpsFontOptions options = Font_Normal;
        std::string type = SUCCEEDED(font->GetFontProperties(&text, &options)) ? TakeText(text) : "";
        std::optional<ObfuscationKey> key;
        if (options == Font_Obfusticate)
        {
            // The key comes from the name, so the font has to be stored under this very name.
            key = ObfuscationKeyOf(name);
        }
        // A font that cannot be obfuscated under its name is written as it is, and says so by its type.
        type = key ? std::string(kObfuscatedFontType)
                   : (type.empty() || Lower(type) == kObfuscatedFontType ? std::string(kFontType) : type);
        output.AddPart(part, name, type, key);
        return;
    }
    ComPtr<IPartColorProfile> profile;
    ComPtr<IPartResourceDictionary> dictionary;
    // Counts only when the resource does not tell its type itself.
    const std::string fallback = SUCCEEDED(resource.As(&profile))      ? std::string(kColorProfileType)
                                 : SUCCEEDED(resource.As(&dictionary)) ? std::string(kDictionaryType)
                                                                       : std::string(kFallbackContentType);
    output.AddPart(part, name, ContentTypeOf(resource.Get(), fallback), std::nullopt);
}

// The ticket part, once; its name for the relationship.
std::optional<std::string> AddTicket(ZipOutput& output, const ComPtr<IPartPrintTicket>& ticket)
{
    if (!ticket)
    {
        return std::nullopt;
    }
    const std::string name = UriOf(ticket);
    // A ticket shared by three pages is queued once, yet its name is returned three times, so each
    // page gets its relationship.
    if (output.Claim(name, ticket.Get()))
    {
        output.AddPart(ComPtr<IPartBase>(ticket.Get()), name, std::string(kPrintTicketType), std::nullopt);
    }
    return name;
}

}  // namespace

// The first interface that answers decides. Arrival order gives the structure: D1, P1, P2, D2, P3
// becomes D1 with P1 and P2, and D2 with P3. A later package or sequence replaces the earlier one,
// and null is ignored.
void PackageWriter::Add(IUnknown* part)
{
    if (!part)
    {
        return;
    }
    ComPtr<IXpsDocument> package;
    ComPtr<IFixedDocumentSequence> sequence;
    ComPtr<IFixedDocument> document;
    ComPtr<IFixedPage> page;
    if (SUCCEEDED(part->QueryInterface(__uuidof(IXpsDocument), reinterpret_cast<void**>(&package))))
    {
        m_package = package;
    }
    else if (SUCCEEDED(part->QueryInterface(__uuidof(IFixedDocumentSequence), reinterpret_cast<void**>(&sequence))))
    {
        m_sequence = sequence;
    }
    else if (SUCCEEDED(part->QueryInterface(__uuidof(IFixedDocument), reinterpret_cast<void**>(&document))))
    {
        m_documents.push_back({document, {}});
    }
    else if (SUCCEEDED(part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page))))
    {
        if (m_documents.empty())
        {
            throw PackageError("a page came before any document");
        }
        m_documents.back().pages.push_back(page);
    }
    else
    {
        m_others.emplace_back(part);
    }
}

void PackageWriter::Write(const std::string& path)
{
    // Opened before any part is looked at, so an existing file is reported at once. Leaving by an
    // exception discards what was queued.
    ZipOutput output(path);
    Relationships root;

    const std::string sequenceName = m_sequence ? UriOf(m_sequence) : std::string(kDefaultSequenceName);
    // Claimed first, although its markup is added last, so that another part with this name is
    // refused.
    output.Claim(sequenceName, m_sequence ? static_cast<IUnknown*>(m_sequence.Get()) : nullptr);
    root.Add(XpsRelationshipType(kFixedRepresentation), sequenceName);
    if (m_package)
    {
        ComPtr<IPartThumbnail> thumbnail;
        // The thumbnail is all that is taken from the package object; a failed call or a null
        // result means there is none.
        if (SUCCEEDED(m_package->GetThumbnail(&thumbnail)) && thumbnail)
        {
            const std::string name = UriOf(thumbnail);
            if (output.Claim(name, thumbnail.Get()))
            {
                output.AddPart(ComPtr<IPartBase>(thumbnail.Get()), name, ContentTypeOf(thumbnail.Get(), "image/jpeg"),
                               std::nullopt);
            }
            root.Add(kThumbnailRelationship, name);
        }
    }

    std::string sequenceMarkup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FixedDocumentSequence xmlns=\"" +
                                 std::string(kXpsNamespace) + "\">\n";
    for (const Document& document : m_documents)
    {
        const std::string documentName = UriOf(document.document);
        // Claimed before its pages, so that a page or resource cannot take the name while the
        // markup is still being built.
        output.Claim(documentName, document.document.Get());
        sequenceMarkup += "<DocumentReference Source=\"" + EscapeAttribute(documentName) + "\"/>\n";

        std::string documentMarkup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FixedDocument xmlns=\"" +
                                     std::string(kXpsNamespace) + "\">\n";
        for (const ComPtr<IFixedPage>& page : document.pages)
        {
            const std::string pageName = UriOf(page);
            // Comes before the claim, so that a repeated page is still listed in the document. Its
            // ticket and resources are skipped then, as its relationships part exists already.
            documentMarkup += "<PageContent Source=\"" + EscapeAttribute(pageName) + "\"/>\n";
            if (!output.Claim(pageName, page.Get()))
            {
                continue;  // the same page twice: one part, named twice
            }
            output.AddPart(ComPtr<IPartBase>(page.Get()), pageName, std::string(kPageType), std::nullopt);
            Relationships pageRelationships;
            if (const auto ticket = AddTicket(output, TicketOf(page)))
            {
                pageRelationships.Add(XpsRelationshipType(kPrintTicketRelationship), *ticket);
            }
            ComPtr<IXpsPartIterator> iterator;
            const HRESULT hr = page->GetXpsPartIterator(&iterator);
            if (FAILED(hr))
            {
                throw PackageError("cannot list the resources of " + pageName + " (" + HresultCode(hr) + ")");
            }
            for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
            {
                BSTR uri = nullptr;
                ComPtr<IUnknown> resource;
                if (FAILED(iterator->Current(&uri, &resource)) || !resource)
                {
                    // SysFreeString accepts null, so this is right whether or not Current set the
                    // name.
                    SysFreeString(uri);
                    throw PackageError("cannot list the resources of " + pageName);
                }
                // TakeText frees the name; a missing one becomes empty text, which RootedName
                // refuses.
                const std::string name = RootedName(TakeText(uri));
                AddResource(output, resource, name);
                // Added even when AddResource had nothing to write: a font used by two pages is
                // one part with a relationship from each.
                pageRelationships.Add(XpsRelationshipType(kRequiredResource), name);
            }
            pageRelationships.WriteFor(output, pageName);
        }
        documentMarkup += "</FixedDocument>\n";
        // Only now is the list of pages complete.
        output.AddText(documentName, std::move(documentMarkup), std::string(kDocumentType));
        Relationships documentRelationships;
        if (const auto ticket = AddTicket(output, TicketOf(document.document)))
        {
            documentRelationships.Add(XpsRelationshipType(kPrintTicketRelationship), *ticket);
        }
        documentRelationships.WriteFor(output, documentName);
    }
    sequenceMarkup += "</FixedDocumentSequence>\n";
    output.AddText(sequenceName, std::move(sequenceMarkup), std::string(kSequenceType));
    Relationships sequenceRelationships;
    if (m_sequence)
    {
        if (const auto ticket = AddTicket(output, TicketOf(m_sequence)))
        {
            sequenceRelationships.Add(XpsRelationshipType(kPrintTicketRelationship), *ticket);
        }
    }
    sequenceRelationships.WriteFor(output, sequenceName);

    // Resources already queued for a page are recognised by Claim and not written twice. Parts
    // without a name are left out, and those written here get no relationship.
    for (const ComPtr<IUnknown>& other : m_others)
    {
        const std::string name = NameOfPart(other.Get());
        if (!name.empty())
        {
            AddResource(output, other, RootedName(name));
        }
    }
    root.WriteFor(output, "/");
    // Parts are read here, so a part that was measured without trouble can still fail at this
    // point.
    output.Commit();
}

}  // namespace host::xps

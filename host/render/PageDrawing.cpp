#include "render/PageDrawing.h"
#include "xps/XmlText.h"

#include "render/MarkupGuard.h"
#include "render/PagePictures.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>

#include <mupdf/fitz.h>

// MuPDF's XPS reader; the only document handler the drawing registers, so that nothing else gets linked in.
extern "C" fz_document_handler xps_document_handler;

namespace host::render
{
namespace
{

// Points are MuPDF's unit: 72 a inch, where XPS units are 96 an inch.
constexpr float kPointsPerInch = 72.0f;
constexpr float kPointsPerXpsUnit = 72.0f / 96.0f;
constexpr int kFullAntialiasBits = 8;
constexpr std::uint8_t kWhite = 0xFF;
constexpr int kBytesPerPixel = 4;
// A rectangle is drawn in strips of this many lines (at 600 dpi about a centimetre), several at a time.
constexpr int kStripLines = 256;
// The most threads that draw one rectangle's strips, the caller's among them. Each replays the display list over
// its own strips, so more threads cost little but the list's walk; beyond four, the filters' own threads (the
// colour stage and the coder) are left too little of the machine.
constexpr unsigned kMostDrawingThreads = 4;

constexpr const char* kPackageMagic = "xps";
constexpr const char* kStructureFolder = "/TeskRender";
constexpr const char* kFontType = "application/vnd.ms-opentype";
constexpr const char* kObfuscatedFontType = "application/vnd.ms-package.obfuscated-opentype";

// How libjpeg's own warnings begin once they are MuPDF's (PagePictures).
constexpr std::string_view kJpegWarning = "jpeg: ";
// The warning of a picture whose header MuPDF cannot read; it names no picture.
constexpr std::string_view kUndecodableImage = "cannot decode image resource";

// MuPDF warnings that mean part of the page was left out, by how they begin. Any other warning changes nothing
// that is drawn (or is followed by one of these when it does).
constexpr struct
{
    std::string_view start;
    DrawingFault fault;
} kLossWarnings[] = {
    {"cannot find font resource part", DrawingFault::MissingPart},
    {"cannot load font resource", DrawingFault::BadFont},
    {kUndecodableImage, DrawingFault::BadImage},
    {"cannot find image source attribute", DrawingFault::Markup},
    {"cannot find image source", DrawingFault::MissingPart},
    {"cannot find icc profile uri", DrawingFault::Markup},
    {"cannot find component values", DrawingFault::Markup},
    {"expected ResourceDictionary element", DrawingFault::Markup},
    // Markup that lacks what the element needs, which MuPDF leaves undrawn.
    {"missing attributes in glyphs element", DrawingFault::Markup},
    {"missing gradient stops tag", DrawingFault::Markup},
    {"unknown brush tag", DrawingFault::Markup},
    {"cannot find all pieces for part", DrawingFault::MissingPart},
    {"Ignoring error during interpretation", DrawingFault::Drawing},
    {"cannot render glyph", DrawingFault::Drawing},
    // A JPEG cut short or damaged decodes all the same, its lost part grey.
    {"premature end of file in jpeg", DrawingFault::BadImage},
    {"jpeg: Corrupt JPEG data", DrawingFault::BadImage},
    {"jpeg: Premature end of JPEG file", DrawingFault::BadImage},
    // A PNG cut short decodes likewise, its lost rows empty, and so does a TIFF whose strips end early.
    {"missing pixel data in png image", DrawingFault::BadImage},
    {"premature end of data in decoded strip", DrawingFault::BadImage},
};

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    c = FoldAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// MuPDF restores a font whose part name holds ".odttf" or ".ODTTF" (and only then) with the key made of the first
// 32 hexadecimal digits after the name's last slash, whatever else stands between them. The fonts we are given
// are never obfuscated, so a font that MuPDF will restore is obfuscated here by the same rule; when the name
// yields no key, MuPDF leaves the bytes as they are (and says so in a warning that is harmless then).
bool PrepareFontForMuPdf(const std::string& name, std::vector<std::byte>& font)
{
    constexpr std::size_t kKeyDigits = 32;
    constexpr std::size_t kKeyBytes = kKeyDigits / 2;
    constexpr std::size_t kObfuscatedBytes = 32;
    if (name.find(".odttf") == std::string::npos && name.find(".ODTTF") == std::string::npos)
    {
        return false;
    }
    std::string digits;
    for (std::size_t i = name.rfind('/') + 1; i < name.size() && digits.size() < kKeyDigits; ++i)
    {
        if (HexValue(name[i]) >= 0)
        {
            digits += name[i];
        }
    }
    if (digits.size() != kKeyDigits || font.size() < kObfuscatedBytes)
    {
        return false;
    }
    std::uint8_t key[kKeyBytes];
    for (std::size_t i = 0; i < kKeyBytes; ++i)
    {
        key[i] = std::uint8_t(HexValue(digits[2 * i]) * 16 + HexValue(digits[2 * i + 1]));
    }
    for (std::size_t i = 0; i < kObfuscatedBytes; ++i)
    {
        font[i] ^= std::byte(key[kKeyBytes - 1 - i % kKeyBytes]);
    }
    return true;
}

struct ZipEntry
{
    std::string name;  // without the leading slash
    const std::vector<std::byte>* bytes;
};

// MuPDF reads a colour profile only when it draws with it, and draws in its own colours, without a word, when
// the profile cannot be read; so each is read here first.
void WriteZipEntry(fz_context* ctx, fz_zip_writer* zip, const ZipEntry& entry)
{
    // Stored, not deflated: the package lives only as long as the drawing, and MuPDF reads it at once.
    constexpr int kStored = 0;
    fz_buffer* data = fz_new_buffer_from_shared_data(ctx, reinterpret_cast<const unsigned char*>(entry.bytes->data()),
                                                     entry.bytes->size());
    fz_try(ctx)
    {
        fz_write_zip_entry(ctx, zip, entry.name.c_str(), data, kStored);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Kept apart from the calls that catch MuPDF's errors, whose locals a long jump may clobber.
void WriteZipEntries(fz_context* ctx, fz_zip_writer* zip, const std::vector<ZipEntry>& entries)
{
    for (const ZipEntry& entry : entries)
    {
        WriteZipEntry(ctx, zip, entry);
    }
}

std::vector<std::byte> ToBytes(const std::string& text)
{
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

}  // namespace

// The last error that MuPDF raised on the thread.
thread_local std::string t_lastError;

struct PageDrawing::State
{
    // MuPDF's locks, for the contexts cloned to draw strips on several threads; declared before the context,
    // which uses them until it is dropped.
    std::mutex locks[FZ_LOCK_MAX];
    fz_locks_context lockFunctions{locks, &State::Lock, &State::Unlock};
    fz_context* ctx = nullptr;
    fz_buffer* package = nullptr;
    fz_stream* stream = nullptr;
    fz_document* document = nullptr;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    // The package file a page of it was drawn from; empty when it is the package in memory.
    std::string path;
    DamagedPicture damaged;
    fz_matrix ctm = fz_identity;
    fz_irect pageBox{};
    fz_irect clip{};
    bool antialiasGraphics = false;
    // Warnings arrive on every drawing thread; each of them hands its own over after its strip.
    std::mutex warningsMutex;
    std::vector<std::string> pending;
    std::vector<std::string> harmless;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State()
    {
        if (!ctx)
        {
            return;
        }
        fz_drop_display_list(ctx, list);
        fz_drop_image(ctx, damaged.picture);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, document);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, package);
        fz_drop_context(ctx);
    }

    static void Lock(void* user, int lock) { static_cast<std::mutex*>(user)[lock].lock(); }
    static void Unlock(void* user, int lock) { static_cast<std::mutex*>(user)[lock].unlock(); }

    static void OnWarning(void* user, const char* message)
    {
        try
        {
            auto* state = static_cast<State*>(user);
            if (LossOf(message))
            {
                NoteWarningWhileDecoding(StartsWith(message, kJpegWarning) ? message + kJpegWarning.size() : message);
            }
            const std::lock_guard lock(state->warningsMutex);
            state->pending.emplace_back(message);
        }
        catch (...)
        {
            // A warning we cannot keep is lost; the drawing goes on.
        }
    }
    // Errors reach us through fz_catch; MuPDF's own report of them is not wanted, but the last one is kept for a
    // font that is then left out, whose warning says only which font it was.
    static void OnError(void*, const char* message)
    {
        try
        {
            t_lastError = message;
        }
        catch (...)
        {
            // The font is still named without it.
        }
    }

    // Runs MuPDF calls; an error they throw becomes a DrawingError. The body must hold no object with a
    // destructor, since MuPDF's errors unwind by long jumps.
    template <class Body>
    void Call(DrawingFault fault, Body&& body)
    {
        CallIn(ctx, fault, std::forward<Body>(body));
    }

    // The same, on another thread's context.
    template <class Body>
    static void CallIn(fz_context* ctx, DrawingFault fault, Body&& body)
    {
        fz_try(ctx)
        {
            body();
        }
        fz_catch(ctx)
        {
            // A missing dictionary, for one, is thrown rather than warned of.
            const std::string message = fz_caught_message(ctx);
            throw DrawingError(LossOf(message).value_or(fault), message);
        }
    }

    static std::optional<DrawingFault> LossOf(const std::string& message)
    {
        for (const auto& loss : kLossWarnings)
        {
            if (StartsWith(message, loss.start))
            {
                return loss.fault;
            }
        }
        return std::nullopt;
    }

    // Ends the drawing at the first warning that tells of a loss: the warnings that the thread of the context
    // has held back are handed over, and then every one that has arrived is looked at.
    void CheckWarnings() { CheckWarningsOf(ctx); }
    void CheckWarningsOf(fz_context* threadContext)
    {
        fz_flush_warnings(threadContext);
        const std::lock_guard lock(warningsMutex);
        std::vector<std::string> received;
        received.swap(pending);
        for (std::string& warning : received)
        {
            if (const std::optional<DrawingFault> loss = LossOf(warning))
            {
                throw DrawingError(*loss, warning);
            }
            harmless.push_back(std::move(warning));
        }
    }
};

namespace
{

// Debian's MuPDF is built without colour management: it draws a colour of a profile as a device colour of as many
// components, and never reads the profile. So a profile is only checked for the shape of one: a header of 128
// bytes that gives the profile's size and carries the signature "acsp", and a tag table inside the profile.
bool LooksLikeColorProfile(const std::vector<std::byte>& profile)
{
    constexpr std::size_t kHeaderSize = 128;
    constexpr std::size_t kSignatureAt = 36;
    constexpr std::size_t kTagEntrySize = 12;
    if (profile.size() < kHeaderSize + 4)
    {
        return false;
    }
    const auto u32 = [&](std::size_t at)
    {
        return std::uint32_t(profile[at]) << 24 | std::uint32_t(profile[at + 1]) << 16 |
               std::uint32_t(profile[at + 2]) << 8 | std::uint32_t(profile[at + 3]);
    };
    const std::uint32_t declaredSize = u32(0);
    const bool hasSignature = std::memcmp(profile.data() + kSignatureAt, "acsp", 4) == 0;
    const std::uint64_t tags = u32(kHeaderSize);
    return hasSignature && declaredSize >= kHeaderSize && declaredSize <= profile.size() &&
           kHeaderSize + 4 + tags * kTagEntrySize <= declaredSize;
}

std::unique_ptr<PageDrawing::State> NewState(const DrawingOptions& options)
{
    auto state = std::make_unique<PageDrawing::State>();
    state->ctx = fz_new_context(nullptr, &state->lockFunctions, FZ_STORE_DEFAULT);
    if (!state->ctx)
    {
        throw DrawingError(DrawingFault::NoMemory, "cannot make a drawing context");
    }
    fz_context* ctx = state->ctx;
    fz_set_warning_callback(ctx, &PageDrawing::State::OnWarning, state.get());
    fz_set_error_callback(ctx, &PageDrawing::State::OnError, nullptr);
    state->Call(DrawingFault::Drawing, [&] { fz_register_document_handler(ctx, &xps_document_handler); });
    fz_set_text_aa_level(ctx, options.antialiasText ? kFullAntialiasBits : 0);
    fz_set_graphics_aa_level(ctx, options.antialiasGraphics ? kFullAntialiasBits : 0);
    state->antialiasGraphics = options.antialiasGraphics;
    if (options.minimalLineWidth > 0)
    {
        fz_set_graphics_min_line_width(ctx, options.minimalLineWidth);
    }
    return state;
}

// Whether an entry of the package is the picture: the one of those bytes, when they are known, or else one whose
// header MuPDF cannot read, with MuPDF's reason in `why`. An entry that cannot be read is not it.
bool EntryIsPicture(fz_context* ctx, fz_archive* archive, const char* name, fz_buffer* bytes, char* why,
                    std::size_t whySize)
{
    constexpr std::size_t kSignatureBytes = 8;
    unsigned char start[kSignatureBytes] = {};
    unsigned char* known = nullptr;
    const std::size_t knownSize = bytes ? fz_buffer_storage(ctx, bytes, &known) : 0;
    std::size_t got = 0;
    fz_stream* stream = nullptr;
    fz_buffer* entry = nullptr;
    fz_image* image = nullptr;
    bool answer = false;
    fz_var(got);
    fz_var(stream);
    fz_var(entry);
    fz_var(image);
    fz_var(answer);
    fz_try(ctx)
    {
        // The first bytes tell most entries apart before any is read whole.
        stream = fz_open_archive_entry(ctx, archive, name);
        got = fz_read(ctx, stream, start, sizeof start);
        const bool candidate = bytes ? knownSize >= got && std::memcmp(known, start, got) == 0
                                     : got == sizeof start && fz_recognize_image_format(ctx, start) != FZ_IMAGE_UNKNOWN;
        if (candidate)
        {
            entry = fz_read_archive_entry(ctx, archive, name);
            unsigned char* data = nullptr;
            const std::size_t size = fz_buffer_storage(ctx, entry, &data);
            if (bytes)
            {
                answer = size == knownSize && std::memcmp(data, known, size) == 0;
            }
            else
            {
                fz_try(ctx)
                {
                    image = fz_new_image_from_buffer(ctx, entry);
                }
                fz_catch(ctx)
                {
                    fz_strlcpy(why, fz_caught_message(ctx), whySize);
                    answer = true;
                }
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, entry);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        answer = false;
    }
    return answer;
}

// The package the page was drawn from, opened anew; null when it cannot be.
fz_archive* OpenPackage(const PageDrawing::State& state, fz_context* ctx)
{
    const char* path = state.path.empty() ? nullptr : state.path.c_str();
    fz_buffer* package = state.package;
    fz_stream* stream = nullptr;
    fz_archive* archive = nullptr;
    fz_var(stream);
    fz_var(archive);
    fz_try(ctx)
    {
        stream = path ? fz_open_file(ctx, path) : fz_open_buffer(ctx, package);
        archive = fz_open_zip_archive_with_stream(ctx, stream);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        archive = nullptr;
    }
    return archive;
}

// The names of the package's entries, pieces of a part left out.
std::vector<std::string> EntryNames(fz_context* ctx, fz_archive* archive)
{
    std::vector<std::string> names;
    const int count = fz_count_archive_entries(ctx, archive);
    for (int i = 0; i < count; ++i)
    {
        const char* name = fz_list_archive_entry(ctx, archive, i);
        if (name && !std::strstr(name, "/["))
        {
            names.emplace_back(name);
        }
    }
    return names;
}

// The part name of the picture that failed: the part of those bytes, or else the one picture of the package whose
// header cannot be read (with MuPDF's reason in `reason`). Empty when none is found, or several pictures fail.
// Looked for only once the page has failed, so that a page that draws pays nothing for it.
std::string FindPicture(const PageDrawing::State& state, fz_context* ctx, fz_buffer* bytes, std::string& reason)
{
    fz_archive* archive = OpenPackage(state, ctx);
    if (!archive)
    {
        return {};
    }
    std::vector<std::string> found;
    std::string why;
    try
    {
        for (const std::string& name : EntryNames(ctx, archive))
        {
            char text[256] = "";
            if (EntryIsPicture(ctx, archive, name.c_str(), bytes, text, sizeof text))
            {
                found.push_back("/" + name);
                why = text;
                if (bytes)
                {
                    break;
                }
            }
        }
    }
    catch (...)
    {
        fz_drop_archive(ctx, archive);
        throw;
    }
    fz_drop_archive(ctx, archive);
    if (found.size() != 1)
    {
        return {};
    }
    if (!bytes)
    {
        reason = why;
    }
    return found.front();
}

// Ends a drawing that failed; a picture that could not be decoded is named, with the decoder's reason, and a font
// that could not be read is given the reason its reader gave.
[[noreturn]] void ThrowFailure(const PageDrawing::State& state, fz_context* ctx, const DrawingError& error)
{
    if (error.Fault() == DrawingFault::BadFont && !t_lastError.empty())
    {
        throw DrawingError(DrawingFault::BadFont, std::string(error.what()) + " (" + t_lastError + ")");
    }
    const bool undecodable = StartsWith(error.what(), kUndecodableImage);
    fz_compressed_buffer* compressed =
        state.damaged.picture ? fz_compressed_image_buffer(ctx, state.damaged.picture) : nullptr;
    fz_buffer* bytes = compressed ? compressed->buffer : nullptr;
    if (undecodable || (bytes && (error.Fault() == DrawingFault::BadImage || error.Fault() == DrawingFault::Drawing)))
    {
        std::string reason = bytes ? state.damaged.reason : std::string();
        const std::string name = FindPicture(state, ctx, bytes, reason);
        // A picture neither found nor explained leaves the failure as MuPDF told it.
        if (!name.empty() || !reason.empty())
        {
            if (reason.empty())
            {
                reason = error.what();
            }
            const std::string picture = name.empty() ? std::string("a picture") : "the picture " + name;
            throw DrawingError(DrawingFault::BadImage, picture + " is damaged (" + reason + ")");
        }
    }
    throw error;
}

// Reads the first page of the opened document into a display list and works out where it lies in pixels.
void LoadPage(PageDrawing::State& state, int pageIndex, const DrawingOptions& options)
{
    fz_context* ctx = state.ctx;
    std::string refused;
    state.Call(DrawingFault::Markup,
               [&]
               {
                   if (pageIndex < 0 || pageIndex >= fz_count_pages(ctx, state.document))
                   {
                       fz_throw(ctx, FZ_ERROR_GENERIC, "the package has no page %d", pageIndex + 1);
                   }
                   state.page = fz_load_page(ctx, state.document, pageIndex);
               });
    t_lastError.clear();
    try
    {
        std::string failure;
        state.list = RecordPage(ctx, state.page, refused, failure, state.damaged);
        if (!state.list && !refused.empty())
        {
            throw DrawingError(DrawingFault::TooMuchToDraw, refused);
        }
        if (!state.list)
        {
            throw DrawingError(PageDrawing::State::LossOf(failure).value_or(DrawingFault::Markup), failure);
        }
        state.CheckWarnings();
    }
    catch (const DrawingError& error)
    {
        ThrowFailure(state, ctx, error);
    }
    if (!refused.empty())
    {
        throw DrawingError(DrawingFault::TooMuchToDraw, refused);
    }

    const float scale = options.dpi / kPointsPerInch;
    state.ctm = fz_scale(scale, scale);
    state.pageBox = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, state.page), state.ctm));
    state.clip = state.pageBox;
    if (options.hasClipBox)
    {
        const PageBox& box = options.clipBox;
        const fz_rect points =
            fz_make_rect(box.x * kPointsPerXpsUnit, box.y * kPointsPerXpsUnit, (box.x + box.width) * kPointsPerXpsUnit,
                         (box.y + box.height) * kPointsPerXpsUnit);
        state.clip = fz_round_rect(fz_transform_rect(points, state.ctm));
    }
}

}  // namespace

void CheckPageMarkup(const std::vector<PagePart>& parts)
{
    struct Reference
    {
        std::string from;
        std::string name;
    };
    std::vector<Reference> profileReferences;
    std::vector<Reference> resourceReferences;
    std::unordered_set<std::string> resourceKeys;
    for (const PagePart& part : parts)
    {
        if (part.kind == PartKind::FixedPage || part.kind == PartKind::ResourceDictionary)
        {
            MarkupFindings findings = ExamineMarkup(part.bytes);
            if (!findings.malformed.empty())
            {
                throw DrawingError(DrawingFault::Markup, part.name + ": " + findings.malformed);
            }
            for (std::string& profile : findings.colorProfiles)
            {
                profileReferences.push_back({part.name, std::move(profile)});
            }
            for (std::string& key : findings.resourceReferences)
            {
                resourceReferences.push_back({part.name, std::move(key)});
            }
            resourceKeys.insert(std::make_move_iterator(findings.resourceKeys.begin()),
                                std::make_move_iterator(findings.resourceKeys.end()));
        }
    }
    // A key defined anywhere among the parts will do: where in the page MuPDF looks for it is its own affair.
    for (const Reference& reference : resourceReferences)
    {
        if (!resourceKeys.contains(reference.name))
        {
            throw DrawingError(DrawingFault::Markup,
                               "cannot find resource '" + reference.name + "' named in " + reference.from);
        }
    }
    for (const PagePart& part : parts)
    {
        if (part.kind == PartKind::ColorProfile && !LooksLikeColorProfile(part.bytes))
        {
            throw DrawingError(DrawingFault::BadColorProfile, "cannot read colour profile '" + part.name + "'");
        }
    }
    for (const Reference& reference : profileReferences)
    {
        const std::string name = ResolveReference(reference.from, reference.name);
        const bool present = std::any_of(parts.begin(), parts.end(),
                                         [&](const PagePart& part)
                                         { return part.kind == PartKind::ColorProfile && SameName(part.name, name); });
        if (!present)
        {
            throw DrawingError(DrawingFault::MissingPart,
                               "cannot find colour profile '" + reference.name + "' named in " + reference.from);
        }
    }
}

std::unique_ptr<PageDrawing> PageDrawing::FromParts(std::vector<PagePart> parts, const DrawingOptions& options)
{
    if (parts.empty() || parts.front().kind != PartKind::FixedPage)
    {
        throw DrawingError(DrawingFault::Markup, "the page's parts begin with no FixedPage");
    }
    const std::string pageName = parts.front().name;

    // The parts, each name once (the first holder keeps it), fonts prepared for MuPDF.
    std::vector<PagePart> stored;
    for (PagePart& part : parts)
    {
        if (part.name.size() < 2 || part.name.front() != '/')
        {
            throw DrawingError(DrawingFault::Markup, "not an absolute part name: " + part.name);
        }
        if (SameName(part.name, "/_rels/.rels") || SameName(part.name, "/[Content_Types].xml"))
        {
            throw DrawingError(DrawingFault::Markup, "a resource takes the name of a package part: " + part.name);
        }
        const bool known = std::any_of(stored.begin(), stored.end(),
                                       [&](const PagePart& other) { return SameName(other.name, part.name); });
        if (known)
        {
            continue;
        }
        stored.push_back(std::move(part));
        if (stored.back().kind == PartKind::Font)
        {
            PagePart& font = stored.back();
            font.contentType = PrepareFontForMuPdf(font.name, font.bytes) ? kObfuscatedFontType : kFontType;
        }
    }
    CheckPageMarkup(stored);

    // A document sequence and a document of the one page, under names that no part of the page has.
    const auto unusedName = [&](const std::string& stem, const std::string& extension)
    {
        for (int attempt = 0;; ++attempt)
        {
            std::string name = std::string(kStructureFolder) + "/";
            name += stem;
            name += attempt ? std::to_string(attempt) : "";
            name += extension;
            if (std::none_of(stored.begin(), stored.end(),
                             [&](const PagePart& part) { return SameName(part.name, name); }))
            {
                return name;
            }
        }
    };
    const std::string sequenceName = unusedName("FixedDocumentSequence", ".fdseq");
    const std::string documentName = unusedName("FixedDocument", ".fdoc");
    constexpr const char* kXpsNamespace = "http://schemas.microsoft.com/xps/2005/06";
    const std::vector<std::byte> rels = ToBytes(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"R0\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"" +
        xps::EscapeAttribute(sequenceName) + "\"/></Relationships>");
    const std::vector<std::byte> sequence =
        ToBytes("<FixedDocumentSequence xmlns=\"" + std::string(kXpsNamespace) + "\"><DocumentReference Source=\"" +
                xps::EscapeAttribute(documentName) + "\"/></FixedDocumentSequence>");
    const std::vector<std::byte> document =
        ToBytes("<FixedDocument xmlns=\"" + std::string(kXpsNamespace) + "\"><PageContent Source=\"" +
                xps::EscapeAttribute(pageName) + "\"/></FixedDocument>");
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Override PartName=\"" +
        xps::EscapeAttribute(sequenceName) +
        "\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
        "<Override PartName=\"" +
        xps::EscapeAttribute(documentName) + "\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>";
    for (const PagePart& part : stored)
    {
        types += "<Override PartName=\"" + xps::EscapeAttribute(part.name) + "\" ContentType=\"" +
                 xps::EscapeAttribute(part.contentType) + "\"/>";
    }
    types += "</Types>";
    const std::vector<std::byte> contentTypes = ToBytes(types);

    std::vector<ZipEntry> entries = {
        {"[Content_Types].xml", &contentTypes},
        {"_rels/.rels", &rels},
        {sequenceName.substr(1), &sequence},
        {documentName.substr(1), &document},
    };
    for (const PagePart& part : stored)
    {
        entries.push_back({part.name.substr(1), &part.bytes});
    }

    std::unique_ptr<State> state = NewState(options);
    fz_context* ctx = state->ctx;
    state->Call(DrawingFault::NoMemory,
                [&]
                {
                    state->package = fz_new_buffer(ctx, 0);
                    fz_output* out = fz_new_output_with_buffer(ctx, state->package);
                    fz_zip_writer* zip = fz_new_zip_writer_with_output(ctx, out);
                    fz_try(ctx)
                    {
                        WriteZipEntries(ctx, zip, entries);
                        fz_close_zip_writer(ctx, zip);
                    }
                    fz_always(ctx)
                    {
                        fz_drop_zip_writer(ctx, zip);
                    }
                    fz_catch(ctx)
                    {
                        fz_rethrow(ctx);
                    }
                });
    state->Call(DrawingFault::Markup,
                [&]
                {
                    unsigned char* data = nullptr;
                    const size_t size = fz_buffer_storage(ctx, state->package, &data);
                    state->stream = fz_open_memory(ctx, data, size);
                    state->document = fz_open_document_with_stream(ctx, kPackageMagic, state->stream);
                });
    LoadPage(*state, 0, options);
    return std::unique_ptr<PageDrawing>(new PageDrawing(std::move(state)));
}

std::unique_ptr<PageDrawing> PageDrawing::FromFile(const std::string& path, int pageIndex,
                                                   const DrawingOptions& options)
{
    std::unique_ptr<State> state = NewState(options);
    state->path = path;
    fz_context* ctx = state->ctx;
    // Opened by content, not by the file's extension: a spooled job may be named anything.
    state->Call(DrawingFault::Markup,
                [&]
                {
                    state->stream = fz_open_file(ctx, path.c_str());
                    state->document = fz_open_document_with_stream(ctx, kPackageMagic, state->stream);
                });
    LoadPage(*state, pageIndex, options);
    return std::unique_ptr<PageDrawing>(new PageDrawing(std::move(state)));
}

PageDrawing::PageDrawing(std::unique_ptr<State> state) : m_state(std::move(state)) {}

PageDrawing::~PageDrawing() = default;

std::int32_t PageDrawing::PixelWidth() const
{
    return m_state->pageBox.x1 - m_state->pageBox.x0;
}

std::int32_t PageDrawing::PixelHeight() const
{
    return m_state->pageBox.y1 - m_state->pageBox.y0;
}

void PageDrawing::SetMinimalLineWidth(float pixels)
{
    fz_set_graphics_min_line_width(m_state->ctx, pixels);
}

const std::vector<std::string>& PageDrawing::HarmlessWarnings() const
{
    return m_state->harmless;
}

namespace
{

// Draws one strip of the page with the context of the thread it runs on.
void DrawStrip(const PageDrawing::State& state, fz_context* ctx, const fz_irect& strip, std::uint8_t* first,
               std::size_t stride, fz_cookie* cookie)
{
    const bool antialiasGraphics = state.antialiasGraphics;
    fz_display_list* list = state.list;
    const fz_matrix ctm = state.ctm;
    PageDrawing::State::CallIn(ctx, DrawingFault::Drawing,
                               [&]
                               {
                                   // A view of the strip inside the caller's pixels, placed where the strip lies on the
                                   // page.
                                   fz_pixmap* view =
                                       fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), strip.x1 - strip.x0,
                                                               strip.y1 - strip.y0, nullptr, 1, int(stride), first);
                                   view->x = strip.x0;
                                   view->y = strip.y0;
                                   fz_device* device = nullptr;
                                   fz_var(device);
                                   fz_try(ctx)
                                   {
                                       device = fz_new_draw_device(ctx, fz_identity, view);
                                       // Aliased drawing takes each image pixel as it is, not blended with its
                                       // neighbours.
                                       if (!antialiasGraphics)
                                       {
                                           fz_enable_device_hints(ctx, device, FZ_DONT_INTERPOLATE_IMAGES);
                                       }
                                       fz_run_display_list(ctx, list, device, ctm, fz_rect_from_irect(strip), cookie);
                                       fz_close_device(ctx, device);
                                   }
                                   fz_always(ctx)
                                   {
                                       fz_drop_device(ctx, device);
                                       fz_drop_pixmap(ctx, view);
                                   }
                                   fz_catch(ctx)
                                   {
                                       fz_rethrow(ctx);
                                   }
                               });
}

}  // namespace

bool PageDrawing::Draw(const PixelRect& rect, std::uint8_t* pixels, std::size_t stride,
                       const std::function<bool()>& keepGoing)
{
    if (!pixels || rect.width <= 0 || rect.height <= 0 || stride < std::size_t(rect.width) * kBytesPerPixel)
    {
        throw std::invalid_argument("no pixels to draw into");
    }
    if (std::int64_t(rect.x) + rect.width > INT32_MAX || std::int64_t(rect.y) + rect.height > INT32_MAX)
    {
        throw std::invalid_argument("a rectangle beyond the reach of pixel numbers");
    }
    for (std::int32_t line = 0; line < rect.height; ++line)
    {
        std::memset(pixels + std::size_t(line) * stride, kWhite, std::size_t(rect.width) * kBytesPerPixel);
    }
    const fz_irect wanted{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    const fz_irect area = fz_intersect_irect(wanted, m_state->clip);
    if (fz_is_empty_irect(area))
    {
        return true;
    }

    // The strips are taken in turn by up to four threads, each with a context of its own cloned from the page's;
    // the display list is only read. The caller's thread asks keepGoing before the first strip and then after each
    // strip and every kAskEvery while they draw, so that a caller's callback never runs on another thread; a no, or a
    // strip that fails, stops every thread at the next element of the list that it would draw (MuPDF's cookie), however
    // long the strip.
    State& state = *m_state;
    const int strips = (area.y1 - area.y0 + kStripLines - 1) / kStripLines;
    if (keepGoing && !keepGoing())
    {
        return false;
    }
    std::atomic<int> nextStrip{0};
    std::atomic<bool> stop{false};
    bool stopped = false;
    std::mutex mutex;  // guards failure, running and stripsDrawn, and wakes the caller
    std::condition_variable progress;
    int stripsDrawn = 0;
    std::exception_ptr failure;
    struct Drawer
    {
        fz_context* ctx = nullptr;
        fz_cookie cookie{};
        std::thread thread;
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = std::min(strips, int(std::min(cores, kMostDrawingThreads)));
    std::vector<Drawer> drawers(std::size_t(std::max(threads, 1)));
    const auto stopAll = [&]
    {
        stop.store(true);
        for (Drawer& drawer : drawers)
        {
            __atomic_store_n(&drawer.cookie.abort, 1, __ATOMIC_RELAXED);
        }
    };
    const auto drawStrips = [&](Drawer& drawer) noexcept
    {
        try
        {
            for (int index = nextStrip.fetch_add(1); index < strips && !stop.load(); index = nextStrip.fetch_add(1))
            {
                const std::int32_t top = area.y0 + index * kStripLines;
                const fz_irect strip{area.x0, top, area.x1, std::min(top + kStripLines, area.y1)};
                std::uint8_t* first =
                    pixels + std::size_t(strip.y0 - rect.y) * stride + std::size_t(strip.x0 - rect.x) * kBytesPerPixel;
                DrawStrip(state, drawer.ctx, strip, first, stride, &drawer.cookie);
                state.CheckWarningsOf(drawer.ctx);
                const std::lock_guard lock(mutex);
                ++stripsDrawn;
                progress.notify_one();
            }
        }
        catch (...)
        {
            const std::lock_guard lock(mutex);
            if (!failure)
            {
                failure = std::current_exception();
            }
            stopAll();
        }
    };

    // A thread or a context that cannot be had leaves its strips to the others; with none, the caller draws them
    // all, asking keepGoing only before it starts.
    int running = 0;
    for (Drawer& drawer : drawers)
    {
        drawer.ctx = fz_clone_context(state.ctx);
        if (!drawer.ctx)
        {
            break;
        }
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        try
        {
            drawer.thread = std::thread(
                [&, &drawer = drawer]
                {
                    drawStrips(drawer);
                    const std::lock_guard lock(mutex);
                    --running;
                    progress.notify_one();
                });
        }
        catch (...)
        {
            fz_drop_context(drawer.ctx);
            drawer.ctx = nullptr;
            const std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    if (!drawers.front().ctx)
    {
        Drawer& caller = drawers.front();
        caller.ctx = state.ctx;
        drawStrips(caller);
        caller.ctx = nullptr;
    }
    {
        std::unique_lock lock(mutex);
        int stripsAsked = 0;
        while (running > 0)
        {
            progress.wait_for(lock, kAskEvery, [&] { return running == 0 || stripsDrawn != stripsAsked; });
            stripsAsked = stripsDrawn;
            if (running > 0 && !stop.load() && keepGoing)
            {
                lock.unlock();
                const bool goOn = keepGoing();
                lock.lock();
                if (!goOn)
                {
                    stopped = true;
                    stopAll();
                }
            }
        }
    }
    for (Drawer& drawer : drawers)
    {
        if (drawer.thread.joinable())
        {
            drawer.thread.join();
        }
        if (drawer.ctx)
        {
            fz_drop_context(drawer.ctx);
        }
    }
    if (failure)
    {
        try
        {
            std::rethrow_exception(failure);
        }
        catch (const DrawingError& error)
        {
            ThrowFailure(state, state.ctx, error);
        }
    }
    return !stopped;
}

}  // namespace host::render

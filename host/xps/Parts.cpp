/*
 * Implements the COM objects through which filters see the parts of an XPS package: pages, fonts,
 * images, tickets and the document objects that hold tickets. A part pairs a name with an
 * immutable content that is swapped whole under the part's mutex, so a stream already opened keeps
 * reading the bytes it began with. New bytes arrive through a write stream, whose closing calls
 * SetContent on the part. A page also keeps a list of resources and a ticket, looked up by the key
 * of their names. MakeResourcePart wraps contents that exist already, while MakeEmptyPart makes a
 * part together with the stream that fills it.
 */
#include "xps/Parts.h"

#include <algorithm>

#include "com/CallHook.h"
#include "xps/PackageError.h"
#include "xps/PartName.h"
#include "xps/PartStreams.h"

namespace host::xps
{
namespace
{

using Microsoft::WRL::ComPtr;

// Given when an optional object such as a ticket or thumbnail is not set, so S_OK from HandOut
// always comes with an object.
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// A part whose last write could not be kept has no bytes to give.
const HRESULT kLost = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);

// Gives the caller a fresh BSTR to free with SysFreeString. An empty text still yields an
// allocated string, so a null result means that memory ran out.
HRESULT HandText(const std::string& text, BSTR* out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = SysAllocString(Widen(text).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Hands out a held object with a reference added for the caller. The object comes in by reference
// to the holder's member, so callers keep the holder's mutex locked for the whole call.
template <class T>
HRESULT HandOut(const ComPtr<T>& object, T** out, const char* call)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    if (const HRESULT injected = CheckCall(call); FAILED(injected))
    {
        return injected;
    }
    if (!object)
    {
        return kNotFound;
    }
    return object.CopyTo(out);
}

// Folds only A to Z and leaves other bytes as they are, so the result does not depend on the
// locale and UTF-8 sequences stay whole.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Chooses the type by the name alone, as no bytes have been written yet when MakeEmptyPart asks.
// An extension of "TIFF" is lowered to "tiff" and gives image/tiff; an unknown or absent one falls
// through to image/jpeg.
std::string ImageTypeOfName(std::string_view name)
{
    const std::string extension = Lower(ExtensionOf(name));
    if (extension == "png")
    {
        return "image/png";
    }
    if (extension == "tif" || extension == "tiff")
    {
        return "image/tiff";
    }
    if (extension == "wdp" || extension == "jxr")
    {
        return "image/vnd.ms-photo";
    }
    return "image/jpeg";
}

std::string FontTypeOfName(std::string_view name)
{
    return Lower(ExtensionOf(name)) == "odttf" ? std::string(kObfuscatedFontType) : std::string(kFontType);
}

// The parts a page's iterator walks: a copy, so that the page may change while the walk goes on.
class PartIterator final : public ComObject<IXpsPartIterator>
{
public:
    explicit PartIterator(std::vector<std::pair<std::string, ComPtr<IUnknown>>> parts) : m_parts(std::move(parts)) {}

    void STDMETHODCALLTYPE Reset() override { m_next = 0; }
    BOOL STDMETHODCALLTYPE IsDone() override { return m_next >= m_parts.size() ? TRUE : FALSE; }
    // Does not advance; the caller steps with Next. Past the last part, or at once on an empty
    // list, both results stay null and ERROR_NO_MORE_ITEMS is returned.
    HRESULT STDMETHODCALLTYPE Current(BSTR* pUri, IUnknown** ppXpsPart) override
    {
        if (!pUri || !ppXpsPart)
        {
            return E_POINTER;
        }
        *pUri = nullptr;
        *ppXpsPart = nullptr;
        if (m_next >= m_parts.size())
        {
            return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
        }
        const HRESULT hr = HandText(m_parts[m_next].first, pUri);
        if (FAILED(hr))
        {
            return hr;
        }
        return m_parts[m_next].second.CopyTo(ppXpsPart);
    }
    void STDMETHODCALLTYPE Next() override
    {
        // Stops at the end, so extra calls cannot carry the index further and Current keeps giving
        // the same answer.
        if (m_next < m_parts.size())
        {
            ++m_next;
        }
    }

private:
    std::vector<std::pair<std::string, ComPtr<IUnknown>>> m_parts;
    std::size_t m_next = 0;
};

// Parts answer IUnknown through IPartBase; the host's own interface is a second way there.
template <class P>
ComPtr<IUnknown> AsUnknown(const ComPtr<P>& part)
{
    return ComPtr<IUnknown>(static_cast<IPartBase*>(part.Get()));
}

}  // namespace

// Takes no lock. GetPagePart and DeleteResource come here through NameOfPart while they hold the
// page's mutex, and so do not take a ticket's mutex inside it.
template <class I>
HRESULT STDMETHODCALLTYPE PartObject<I>::GetUri(BSTR* uri)
{
    return HandText(m_name, uri);
}

template <class I>
HRESULT STDMETHODCALLTYPE PartObject<I>::GetStream(IPrintReadStream** ppStream)
{
    if (!ppStream)
    {
        return E_POINTER;
    }
    *ppStream = nullptr;
    if (const HRESULT injected = CheckCall("Part.GetStream"); FAILED(injected))
    {
        return injected;
    }
    // Taken once, so that the size check and the stream concern the same content even if
    // SetContent runs in between. Null means that the last write was lost and not even its reason
    // could be kept.
    const auto content = Content();
    if (!content)
    {
        return kLost;
    }
    // A filter may read a part whole into memory, and the object model holds what it reads: a part larger than
    // the object model takes is refused before a filter reads a byte of it.
    constexpr ReadLimit limit = ReadLimitOf<I>();
    try
    {
        // A part of exactly the limit passes. Size itself may throw, as it does for a content
        // whose bytes could not be stored; the reason then goes to the thread's failure text,
        // since an HRESULT cannot carry it.
        if (content->Size() > limit.bytes)
        {
            // The shift by 20 turns bytes into whole MiB for the message: 67108864 becomes 64.
            SetReadFailureOfThread(m_name + ": " + limit.what + " larger than " + std::to_string(limit.bytes >> 20) +
                                   " MiB");
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (const std::exception& e)
    {
        SetReadFailureOfThread(e.what());
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    }
    *ppStream = MakeReadStream(content).Detach();
    return S_OK;
}

template <class I>
HRESULT STDMETHODCALLTYPE PartObject<I>::GetPartCompression(EXpsCompressionOptions* pCompression)
{
    if (!pCompression)
    {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *pCompression = m_compression;
    return S_OK;
}

template <class I>
HRESULT STDMETHODCALLTYPE PartObject<I>::SetPartCompression(EXpsCompressionOptions compression)
{
    // Both ends are accepted. The test relies on the enumeration's values being contiguous between
    // these two.
    if (compression < Compression_NotCompressed || compression > Compression_Fast)
    {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_mutex);
    m_compression = compression;
    return S_OK;
}

template <class I>
std::string STDMETHODCALLTYPE PartObject<I>::HostContentType()
{
    std::lock_guard lock(m_mutex);
    return m_contentType;
}

template <class I>
HRESULT PartObject<I>::HandContentType(BSTR* contentType) const
{
    std::lock_guard lock(m_mutex);
    return HandText(m_contentType, contentType);
}

// Replaces the type as given, without checking it against the name or the bytes.
template <class I>
HRESULT PartObject<I>::TakeContentType(BSTR contentType)
{
    if (!contentType)
    {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    m_contentType = Narrow(contentType);
    return S_OK;
}

template <class I>
std::shared_ptr<const PartContent> PartObject<I>::Content() const
{
    std::lock_guard lock(m_mutex);
    return m_content;
}

// Affects streams opened from now on; those already open hold the earlier content. When several
// write streams feed one part, the last one closed decides what it holds.
template <class I>
void PartObject<I>::SetContent(std::shared_ptr<const PartContent> content)
{
    std::lock_guard lock(m_mutex);
    m_content = std::move(content);
}

// The member bodies are in this source file, so other files can link only against the interfaces
// instantiated here. A part type over a new interface needs its own line.
template class PartObject<IPartPrintTicket>;
template class PartObject<IPartColorProfile>;
template class PartObject<IPartResourceDictionary>;
template class PartObject<IPartBase>;
template class PartObject<IPartFont>;
template class PartObject<IPartImage>;
template class PartObject<IPartThumbnail>;
template class PartObject<IFixedPage>;

// The option is derived from the base's m_contentType because the contentType argument has been
// moved from by then. Case is folded first, so a type spelled in capitals is still recognised.
FontPart::FontPart(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
                   EXpsCompressionOptions compression)
    : PartObject(std::move(name), std::move(contentType), std::move(content), compression),
      m_options(Lower(m_contentType) == kObfuscatedFontType ? Font_Obfusticate : Font_Normal)
{
}

HRESULT STDMETHODCALLTYPE FontPart::GetFontProperties(BSTR* pContentType, EXpsFontOptions* pFontOptions)
{
    if (!pContentType || !pFontOptions)
    {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *pFontOptions = m_options;
    return HandText(m_contentType, pContentType);
}

// Changes only the option: the content type and the stored bytes stay as they were.
HRESULT STDMETHODCALLTYPE FontPart::SetFontOptions(EXpsFontOptions options)
{
    if (options != Font_Normal && options != Font_Obfusticate)
    {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_mutex);
    m_options = options;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PagePart::GetPrintTicket(IPartPrintTicket** ppPrintTicket)
{
    std::lock_guard lock(m_mutex);
    return HandOut(m_ticket, ppPrintTicket, "Part.GetPrintTicket");
}

HRESULT STDMETHODCALLTYPE PagePart::GetPagePart(const wchar_t* uri, IUnknown** ppUnk)
{
    if (!uri || !ppUnk)
    {
        return E_POINTER;
    }
    *ppUnk = nullptr;
    if (const HRESULT injected = CheckCall("Page.GetPagePart"); FAILED(injected))
    {
        return injected;
    }
    std::string key;
    try
    {
        // The reference is resolved against the page's own name, then reduced to a key, so that
        // different spellings of one part name can meet. A reference that cannot be resolved is
        // the caller's error, not a missing part.
        key = PartKey(ResolveReference(Name(), Narrow(uri)));
    }
    catch (const PackageError&)
    {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_mutex);
    // Resources are searched before the ticket, so a resource held under the ticket's name hides
    // it. The match uses the name the resource was added under, not the one the object reports.
    for (const auto& [name, part] : m_resources)
    {
        if (PartKey(name) == key)
        {
            return part.CopyTo(ppUnk);
        }
    }
    if (m_ticket && PartKey(NameOfPart(m_ticket.Get())) == key)
    {
        *ppUnk = m_ticket.Get();
        (*ppUnk)->AddRef();
        return S_OK;
    }
    return kNotFound;
}

// The page keeps its old content until the returned stream is closed; GetStream called before then
// still reads the old bytes.
HRESULT STDMETHODCALLTYPE PagePart::GetWriteStream(IPrintWriteStream** ppWriteStream)
{
    if (!ppWriteStream)
    {
        return E_POINTER;
    }
    *ppWriteStream = nullptr;
    if (const HRESULT injected = CheckCall("Page.GetWriteStream"); FAILED(injected))
    {
        return injected;
    }
    // The stream keeps the page alive until it is closed, so that what it collects always has a page to go to.
    ComPtr<PagePart> self(this);
    try
    {
        *ppWriteStream = MakeWriteStream(m_store, [self](std::shared_ptr<const PartContent> content)
                                         { self->SetContent(std::move(content)); })
                             .Detach();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Null is accepted and takes the ticket away, after which GetPrintTicket answers not found.
HRESULT STDMETHODCALLTYPE PagePart::SetPrintTicket(IPartPrintTicket* pPrintTicket)
{
    std::lock_guard lock(m_mutex);
    m_ticket = pPrintTicket;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PagePart::SetPagePart(IUnknown* pUnk)
{
    if (!pUnk)
    {
        return E_POINTER;
    }
    // The part supplies its own name. An object that does not answer IPartBase gives an empty one
    // and is refused here.
    std::string name = NameOfPart(pUnk);
    if (name.empty())
    {
        return E_INVALIDARG;
    }
    AddResource(std::move(name), pUnk);
    return S_OK;
}

// Keeps one entry per key: adding a part whose key is already held swaps the object but leaves the
// entry's place and its first spelling of the name.
void PagePart::AddResource(std::string name, ComPtr<IUnknown> part)
{
    const std::string key = PartKey(name);
    std::lock_guard lock(m_mutex);
    for (auto& [held, heldPart] : m_resources)
    {
        if (PartKey(held) == key)
        {
            heldPart = std::move(part);
            return;
        }
    }
    m_resources.emplace_back(std::move(name), std::move(part));
}

// Removes one thing per call, in the order GetPagePart searches. If a resource and the ticket
// share a key, the first call removes the resource and a second one the ticket.
HRESULT STDMETHODCALLTYPE PagePart::DeleteResource(const wchar_t* uri)
{
    if (!uri)
    {
        return E_POINTER;
    }
    std::string key;
    try
    {
        key = PartKey(ResolveReference(Name(), Narrow(uri)));
    }
    catch (const PackageError&)
    {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_resources.begin(), m_resources.end(),
                                    [&](const auto& resource) { return PartKey(resource.first) == key; });
    if (found != m_resources.end())
    {
        m_resources.erase(found);
        return S_OK;
    }
    if (m_ticket && PartKey(NameOfPart(m_ticket.Get())) == key)
    {
        m_ticket.Reset();
        return S_OK;
    }
    return kNotFound;
}

// The walk covers the resources as they stand at this call. The ticket is not among them, although
// GetPagePart can find it by name.
HRESULT STDMETHODCALLTYPE PagePart::GetXpsPartIterator(IXpsPartIterator** pXpsPartIt)
{
    if (!pXpsPartIt)
    {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *pXpsPartIt = MakeObject<PartIterator>(m_resources).Detach();
    return S_OK;
}

template <class I>
HRESULT STDMETHODCALLTYPE TicketHolder<I>::GetUri(BSTR* uri)
{
    return HandText(m_name, uri);
}

template <class I>
HRESULT STDMETHODCALLTYPE TicketHolder<I>::GetPrintTicket(IPartPrintTicket** ppPrintTicket)
{
    std::lock_guard lock(m_mutex);
    return HandOut(m_ticket, ppPrintTicket, "Part.GetPrintTicket");
}

template <class I>
HRESULT STDMETHODCALLTYPE TicketHolder<I>::SetPrintTicket(IPartPrintTicket* pPrintTicket)
{
    std::lock_guard lock(m_mutex);
    m_ticket = pPrintTicket;
    return S_OK;
}

template class TicketHolder<IFixedDocument>;
template class TicketHolder<IFixedDocumentSequence>;

HRESULT STDMETHODCALLTYPE XpsDocumentPart::GetThumbnail(IPartThumbnail** ppThumbnail)
{
    std::lock_guard lock(m_mutex);
    return HandOut(m_thumbnail, ppThumbnail, "Part.GetThumbnail");
}

// As with tickets, null removes the thumbnail that was set.
HRESULT STDMETHODCALLTYPE XpsDocumentPart::SetThumbnail(IPartThumbnail* pThumbnail)
{
    std::lock_guard lock(m_mutex);
    m_thumbnail = pThumbnail;
    return S_OK;
}

// Colour profiles, dictionaries and tickets are made without the contentType argument, which is
// dropped for them. Other, and any value without a case, ends in OtherPart, which keeps the type
// it was given.
ComPtr<IUnknown> MakeResourcePart(ResourceKind kind, std::string name, std::string contentType,
                                  std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression)
{
    switch (kind)
    {
        case ResourceKind::Font:
            return AsUnknown(
                MakeObject<FontPart>(std::move(name), std::move(contentType), std::move(content), compression));
        case ResourceKind::Image:
            return AsUnknown(
                MakeObject<ImagePart>(std::move(name), std::move(contentType), std::move(content), compression));
        case ResourceKind::ColorProfile:
            return AsUnknown(MakeObject<ColorProfilePart>(std::move(name), std::move(content), compression));
        case ResourceKind::ResourceDictionary:
            return AsUnknown(MakeObject<DictionaryPart>(std::move(name), std::move(content), compression));
        case ResourceKind::PrintTicket:
            return AsUnknown(MakeObject<TicketPart>(std::move(name), std::move(content), compression));
        case ResourceKind::Thumbnail:
            return AsUnknown(
                MakeObject<ThumbnailPart>(std::move(name), std::move(contentType), std::move(content), compression));
        case ResourceKind::Other:
            break;
    }
    return AsUnknown(MakeObject<OtherPart>(std::move(name), std::move(contentType), std::move(content), compression));
}

namespace
{

template <class P, class I>
HRESULT HandNew(ComPtr<P> part, const std::shared_ptr<PartStore>& store, void** ppNewObject,
                IPrintWriteStream** ppWriteStream)
{
    *ppWriteStream = MakeWriteStream(store, [part](std::shared_ptr<const PartContent> content)
                                     { part->SetContent(std::move(content)); })
                         .Detach();
    *ppNewObject = static_cast<I*>(part.Detach());
    return S_OK;
}

}  // namespace

// The part reads as empty until the stream is closed. The riid must be one of the interfaces
// compared below; a base such as IPartBase gets E_NOINTERFACE, since it does not tell which part
// to make.
HRESULT MakeEmptyPart(REFIID riid, const std::string& name, const std::shared_ptr<PartStore>& store, void** ppNewObject,
                      IPrintWriteStream** ppWriteStream)
{
    if (!ppNewObject || !ppWriteStream)
    {
        return E_POINTER;
    }
    *ppNewObject = nullptr;
    *ppWriteStream = nullptr;
    const auto empty = MakeMemoryContent("");
    try
    {
        if (riid == __uuidof(IFixedPage))
        {
            return HandNew<PagePart, IFixedPage>(MakeObject<PagePart>(name, empty, Compression_Normal, store), store,
                                                 ppNewObject, ppWriteStream);
        }
        if (riid == __uuidof(IPartPrintTicket))
        {
            return HandNew<TicketPart, IPartPrintTicket>(MakeObject<TicketPart>(name, empty, Compression_Normal), store,
                                                         ppNewObject, ppWriteStream);
        }
        if (riid == __uuidof(IPartFont))
        {
            return HandNew<FontPart, IPartFont>(
                MakeObject<FontPart>(name, FontTypeOfName(name), empty, Compression_Normal), store, ppNewObject,
                ppWriteStream);
        }
        if (riid == __uuidof(IPartImage))
        {
            // PNG and JPEG data is compressed already and would hardly shrink again, so images and
            // thumbnails start uncompressed; SetPartCompression can change that.
            return HandNew<ImagePart, IPartImage>(
                MakeObject<ImagePart>(name, ImageTypeOfName(name), empty, Compression_NotCompressed), store,
                ppNewObject, ppWriteStream);
        }
        if (riid == __uuidof(IPartThumbnail))
        {
            return HandNew<ThumbnailPart, IPartThumbnail>(
                MakeObject<ThumbnailPart>(name, ImageTypeOfName(name), empty, Compression_NotCompressed), store,
                ppNewObject, ppWriteStream);
        }
        if (riid == __uuidof(IPartColorProfile))
        {
            return HandNew<ColorProfilePart, IPartColorProfile>(
                MakeObject<ColorProfilePart>(name, empty, Compression_Normal), store, ppNewObject, ppWriteStream);
        }
        if (riid == __uuidof(IPartResourceDictionary))
        {
            return HandNew<DictionaryPart, IPartResourceDictionary>(
                MakeObject<DictionaryPart>(name, empty, Compression_Normal), store, ppNewObject, ppWriteStream);
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return E_NOINTERFACE;
}

// Returns an empty string for null, for an object without IPartBase and for a failing GetUri, so
// callers test for empty and need no error code. The BSTR belongs to this function and is freed
// once its text is copied.
std::string NameOfPart(IUnknown* part)
{
    ComPtr<IPartBase> base;
    if (!part || FAILED(part->QueryInterface(__uuidof(IPartBase), reinterpret_cast<void**>(&base))))
    {
        return "";
    }
    BSTR uri = nullptr;
    if (FAILED(base->GetUri(&uri)) || !uri)
    {
        return "";
    }
    std::string name = Narrow(uri);
    SysFreeString(uri);
    return name;
}

}  // namespace host::xps

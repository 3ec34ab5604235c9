// The XPS parts that travel between filters: pages with their tickets and resources, documents, the sequence and
// the package itself. Each part keeps its name, its content type and its bytes (a content, which a page's write
// stream replaces when it is closed); several filters may hold one part at once, so each part guards its state.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include <filterpipeline.h>
#include <tesklayer/XpsOMLimits.h>
#include <wrl/client.h>

#include "com/ComObject.h"
#include "xps/Limits.h"
#include "xps/PartContent.h"
#include "xps/PartStore.h"
#include "xps/XpsNames.h"

// What the host asks of its own parts when it packs them; filters never see it.
struct IHostPart : IUnknown
{
    virtual std::string STDMETHODCALLTYPE HostContentType() = 0;

protected:
    ~IHostPart() = default;
};
TESK_DECLARE_INTERFACE_ID(IHostPart);

namespace host::xps
{

// The most bytes a filter may read of a part of one kind, and the kind's name for the line that refuses one.
struct ReadLimit
{
    std::uint64_t bytes;
    const char* what;
};

template <class I>
constexpr ReadLimit ReadLimitOf()
{
    if constexpr (std::is_same_v<I, IFixedPage> || std::is_same_v<I, IPartResourceDictionary>)
    {
        return {tesklayer::kMaxMarkupBytes, "markup"};
    }
    else if constexpr (std::is_same_v<I, IPartFont>)
    {
        return {tesklayer::kMaxFontBytes, "a font"};
    }
    else if constexpr (std::is_same_v<I, IPartImage>)
    {
        return {tesklayer::kMaxImageBytes, "a picture"};
    }
    else if constexpr (std::is_same_v<I, IPartColorProfile>)
    {
        return {tesklayer::kMaxColorProfileBytes, "a colour profile"};
    }
    else
    {
        return {kMaxPartBytes, "a part"};
    }
}

template <class I>
class PartObject : public ComObject<I, IHostPart>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject && riid == __uuidof(IPartBase))
        {
            *ppvObject = static_cast<IPartBase*>(static_cast<I*>(this));
            this->AddRef();
            return S_OK;
        }
        return ComObject<I, IHostPart>::QueryInterface(riid, ppvObject);
    }

    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override;
    // A fresh stream at the first byte of what the part holds now.
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) override;
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions* pCompression) override;
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions compression) override;
    std::string STDMETHODCALLTYPE HostContentType() override;

    const std::string& Name() const { return m_name; }
    // Null once a write to the part was lost.
    std::shared_ptr<const PartContent> Content() const;
    void SetContent(std::shared_ptr<const PartContent> content);

protected:
    PartObject(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
               EXpsCompressionOptions compression)
        : m_name(std::move(name)),
          m_contentType(std::move(contentType)),
          m_content(std::move(content)),
          m_compression(compression)
    {
    }

    // The content type's getter and setter of the parts whose interfaces let it change (fonts, images and
    // thumbnails).
    HRESULT HandContentType(BSTR* contentType) const;
    HRESULT TakeContentType(BSTR contentType);

    mutable std::mutex m_mutex;
    const std::string m_name;
    std::string m_contentType;

private:
    std::shared_ptr<const PartContent> m_content;
    EXpsCompressionOptions m_compression;
};

class TicketPart final : public PartObject<IPartPrintTicket>
{
public:
    TicketPart(std::string name, std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::string(kPrintTicketType), std::move(content), compression)
    {
    }
};

class ColorProfilePart final : public PartObject<IPartColorProfile>
{
public:
    ColorProfilePart(std::string name, std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::string(kColorProfileType), std::move(content), compression)
    {
    }
};

class DictionaryPart final : public PartObject<IPartResourceDictionary>
{
public:
    DictionaryPart(std::string name, std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::string(kDictionaryType), std::move(content), compression)
    {
    }
};

// A resource of a kind the pipeline has no interface for; it travels with its page all the same.
class OtherPart final : public PartObject<IPartBase>
{
public:
    OtherPart(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
              EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::move(contentType), std::move(content), compression)
    {
    }
};

// Its stream gives the font's own bytes; an obfuscated font is obfuscated again when it is packed.
class FontPart final : public PartObject<IPartFont>
{
public:
    FontPart(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
             EXpsCompressionOptions compression);

    HRESULT STDMETHODCALLTYPE GetFontProperties(BSTR* pContentType, EXpsFontOptions* pFontOptions) override;
    HRESULT STDMETHODCALLTYPE SetFontContent(BSTR pContentType) override { return TakeContentType(pContentType); }
    HRESULT STDMETHODCALLTYPE SetFontOptions(EXpsFontOptions options) override;

private:
    EXpsFontOptions m_options;
};

class ImagePart final : public PartObject<IPartImage>
{
public:
    ImagePart(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
              EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::move(contentType), std::move(content), compression)
    {
    }

    HRESULT STDMETHODCALLTYPE GetImageProperties(BSTR* pContentType) override { return HandContentType(pContentType); }
    HRESULT STDMETHODCALLTYPE SetImageContent(BSTR pContentType) override { return TakeContentType(pContentType); }
};

class ThumbnailPart final : public PartObject<IPartThumbnail>
{
public:
    ThumbnailPart(std::string name, std::string contentType, std::shared_ptr<const PartContent> content,
                  EXpsCompressionOptions compression)
        : PartObject(std::move(name), std::move(contentType), std::move(content), compression)
    {
    }

    HRESULT STDMETHODCALLTYPE GetThumbnailProperties(BSTR* pContentType) override
    {
        return HandContentType(pContentType);
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailContent(BSTR pContentType) override { return TakeContentType(pContentType); }
};

// A page, its ticket and the resources it needs (those its resource dictionaries need included). Closing its
// write stream replaces its markup, so a page can be rewritten in place.
class PagePart final : public PartObject<IFixedPage>
{
public:
    PagePart(std::string name, std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression,
             std::shared_ptr<PartStore> store)
        : PartObject(std::move(name), std::string(kPageType), std::move(content), compression),
          m_store(std::move(store))
    {
    }

    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) override;
    // The resource of that name, absolute or relative to the page; its ticket too.
    HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t* uri, IUnknown** ppUnk) override;
    HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream** ppWriteStream) override;
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) override;
    // Adds a resource, or replaces the one of the same name.
    HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown* pUnk) override;
    // Detaches the resource, or the ticket, of that name.
    HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t* uri) override;
    // The resources as they are now, ticket not included.
    HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator** pXpsPartIt) override;

    void AddResource(std::string name, Microsoft::WRL::ComPtr<IUnknown> part);

private:
    std::shared_ptr<PartStore> m_store;
    Microsoft::WRL::ComPtr<IPartPrintTicket> m_ticket;
    std::vector<std::pair<std::string, Microsoft::WRL::ComPtr<IUnknown>>> m_resources;
};

// What a document and the sequence have: a name and a ticket.
template <class I>
class TicketHolder : public ComObject<I>
{
public:
    TicketHolder(std::string name, Microsoft::WRL::ComPtr<IPartPrintTicket> ticket)
        : m_name(std::move(name)), m_ticket(std::move(ticket))
    {
    }

    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override;
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) override;
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) override;

private:
    std::mutex m_mutex;
    const std::string m_name;
    Microsoft::WRL::ComPtr<IPartPrintTicket> m_ticket;
};

using DocumentPart = TicketHolder<IFixedDocument>;
using SequencePart = TicketHolder<IFixedDocumentSequence>;

class XpsDocumentPart final : public ComObject<IXpsDocument>
{
public:
    explicit XpsDocumentPart(Microsoft::WRL::ComPtr<IPartThumbnail> thumbnail) : m_thumbnail(std::move(thumbnail)) {}

    HRESULT STDMETHODCALLTYPE GetThumbnail(IPartThumbnail** ppThumbnail) override;
    HRESULT STDMETHODCALLTYPE SetThumbnail(IPartThumbnail* pThumbnail) override;

private:
    std::mutex m_mutex;
    Microsoft::WRL::ComPtr<IPartThumbnail> m_thumbnail;
};

// A resource part of the given kind, as a package holds it.
Microsoft::WRL::ComPtr<IUnknown> MakeResourcePart(ResourceKind kind, std::string name, std::string contentType,
                                                  std::shared_ptr<const PartContent> content,
                                                  EXpsCompressionOptions compression);

// An empty part for the interface asked for, with the stream that fills it: what the consumer's GetNewEmptyPart
// hands out. E_NOINTERFACE for an interface that is not a part's.
HRESULT MakeEmptyPart(REFIID riid, const std::string& name, const std::shared_ptr<PartStore>& store, void** ppNewObject,
                      IPrintWriteStream** ppWriteStream);

// The part's name from its IPartBase, as UTF-8; empty when it has none.
std::string NameOfPart(IUnknown* part);

}  // namespace host::xps

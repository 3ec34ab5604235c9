// The object model's factory (CLSID_XpsOMObjectFactory), its page, and the packaging factory (CLSID_OpcFactory).
#include <msopc.h>
#include <tesklayer/XpsOMLimits.h>
#include <tesklayer/XpsOMMarkup.h>
#include <xpsobjectmodel.h>

#include "com/ClassRegistry.h"
#include "com/LayerObject.h"
#include "com/SharedBytesStream.h"
#include "xml/XmlLimits.h"
#include "xpsom/FontObfuscation.h"
#include "xpsom/MarkupRoot.h"
#include "xpsom/NamedPart.h"
#include "xpsom/PartUri.h"
#include "xpsom/Resources.h"

namespace tesklayer::xpsom
{
namespace
{

// Page markup and dictionaries are held to what the layer parses of any XML.
static_assert(kMaxMarkupBytes == xml::kMaxDocumentBytes);

using detail::Guarded;
using detail::HandOut;
using detail::InterfaceList;
using detail::MakeLayerObject;
using detail::SharedBytes;
using Microsoft::WRL::ComPtr;

class Page final : public NamedPart<Page, IXpsOMPage, ITeskXpsOMMarkupPart>
{
public:
    using Answered = InterfaceList<IXpsOMPage, IXpsOMPart, ITeskXpsOMMarkupPart>;

    Page(ComPtr<IOpcPartUri> name, SharedBytes markup, const FixedPageMeasures& measures,
         ComPtr<IXpsOMPartResources> resources)
        : NamedPart(std::move(name)),
          m_markup(std::move(markup)),
          m_measures(measures),
          m_resources(std::move(resources))
    {
    }

    HRESULT STDMETHODCALLTYPE GetPageDimensions(XPS_SIZE* pageDimensions) override
    {
        if (!pageDimensions)
        {
            return E_POINTER;
        }
        *pageDimensions = m_measures.size;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetContentBox(XPS_RECT* contentBox) override
    {
        if (!contentBox)
        {
            return E_POINTER;
        }
        *contentBox = m_measures.contentBox;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBleedBox(XPS_RECT* bleedBox) override
    {
        if (!bleedBox)
        {
            return E_POINTER;
        }
        *bleedBox = m_measures.bleedBox;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(ISequentialStream* stream, BOOL) override
    {
        return detail::WriteAll(stream, *m_markup);
    }
    HRESULT STDMETHODCALLTYPE GetMarkup(IStream** markup) override
    {
        return detail::CreateSharedBytesStream(m_markup, markup);
    }
    HRESULT STDMETHODCALLTYPE GetPartResources(IXpsOMPartResources** resources) override
    {
        return HandOut(m_resources, resources);
    }

private:
    SharedBytes m_markup;
    FixedPageMeasures m_measures;
    ComPtr<IXpsOMPartResources> m_resources;
};

// Reads what a resource or page is made from; the object keeps these bytes for its life.
HRESULT TakeBytes(IStream* stream, std::vector<std::byte>& bytes, std::size_t maxBytes)
{
    if (!stream)
    {
        return E_POINTER;
    }
    return detail::ReadWholeStream(stream, bytes, maxBytes);
}

// Markup past its limit is markup the object model cannot take.
HRESULT AsMarkupFailure(HRESULT hr)
{
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) ? XPS_E_INVALID_MARKUP : hr;
}

SharedBytes Share(std::vector<std::byte>&& bytes)
{
    return std::make_shared<const std::vector<std::byte>>(std::move(bytes));
}

template <class I>
HRESULT HandOver(HRESULT hr, ComPtr<I>& made, I** out)
{
    *out = SUCCEEDED(hr) ? made.Detach() : nullptr;
    return hr;
}

// The course every creator from a stream takes: the out-parameter is checked and cleared, the part name is
// required and the creator's own arguments must be valid (E_INVALIDARG otherwise), all before the stream is read.
// make(bytes, made) then builds the object from the stream's whole content, of at most maxBytes, with nothing
// thrown across the interface; *out receives the object when it succeeds.
template <class I, class Make>
HRESULT CreateFromStream(IStream* stream, IOpcPartUri* partUri, bool argumentsValid, std::size_t maxBytes, I** out,
                         Make&& make)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    if (!partUri)
    {
        return E_POINTER;
    }
    if (!argumentsValid)
    {
        return E_INVALIDARG;
    }
    return Guarded(
        [&]
        {
            std::vector<std::byte> bytes;
            HRESULT hr = TakeBytes(stream, bytes, maxBytes);
            ComPtr<I> made;
            if (SUCCEEDED(hr))
            {
                hr = make(bytes, made);
            }
            return HandOver(hr, made, out);
        });
}

// Both factories make part names alike.
HRESULT HandOutPartUri(LPCWSTR uri, IOpcPartUri** partUri)
{
    if (!partUri)
    {
        return E_POINTER;
    }
    ComPtr<IOpcPartUri> name;
    return HandOver(CreatePartUri(uri, name), name, partUri);
}

// Copies every resource of one collection into another.
template <class Collection, class Resource>
HRESULT CopyCollection(HRESULT (STDMETHODCALLTYPE IXpsOMPartResources::*get)(Collection**), IXpsOMPartResources* from,
                       IXpsOMPartResources* to)
{
    ComPtr<Collection> source;
    ComPtr<Collection> target;
    HRESULT hr = (from->*get)(&source);
    if (SUCCEEDED(hr))
    {
        hr = (to->*get)(&target);
    }
    UINT count = 0;
    if (SUCCEEDED(hr))
    {
        hr = source->GetCount(&count);
    }
    for (UINT i = 0; SUCCEEDED(hr) && i < count; ++i)
    {
        ComPtr<Resource> resource;
        hr = source->GetAt(i, &resource);
        if (SUCCEEDED(hr))
        {
            hr = target->Append(resource.Get());
        }
    }
    return hr;
}

// A new resource set holding what resources holds now; an empty one for null.
HRESULT SnapshotResources(IXpsOMPartResources* resources, ComPtr<IXpsOMPartResources>& snapshot)
{
    HRESULT hr = CreateResourceSet(snapshot);
    if (FAILED(hr) || !resources)
    {
        return hr;
    }
    hr = CopyCollection<IXpsOMFontResourceCollection, IXpsOMFontResource>(&IXpsOMPartResources::GetFontResources,
                                                                          resources, snapshot.Get());
    if (SUCCEEDED(hr))
    {
        hr = CopyCollection<IXpsOMImageResourceCollection, IXpsOMImageResource>(&IXpsOMPartResources::GetImageResources,
                                                                                resources, snapshot.Get());
    }
    if (SUCCEEDED(hr))
    {
        hr = CopyCollection<IXpsOMColorProfileResourceCollection, IXpsOMColorProfileResource>(
            &IXpsOMPartResources::GetColorProfileResources, resources, snapshot.Get());
    }
    if (SUCCEEDED(hr))
    {
        hr = CopyCollection<IXpsOMRemoteDictionaryResourceCollection, IXpsOMRemoteDictionaryResource>(
            &IXpsOMPartResources::GetRemoteDictionaryResources, resources, snapshot.Get());
    }
    return hr;
}

class ObjectFactory final : public detail::LayerObject<ObjectFactory, IXpsOMObjectFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreatePartResources(IXpsOMPartResources** partResources) override
    {
        if (!partResources)
        {
            return E_POINTER;
        }
        ComPtr<IXpsOMPartResources> resources;
        return HandOver(CreateResourceSet(resources), resources, partResources);
    }

    HRESULT STDMETHODCALLTYPE CreatePageFromStream(IStream* pageMarkupStream, IOpcPartUri* partUri,
                                                   IXpsOMPartResources* resources, BOOL, IXpsOMPage** page) override
    {
        return AsMarkupFailure(CreateFromStream(pageMarkupStream, partUri, true, kMaxMarkupBytes, page,
                                                [&](std::vector<std::byte>& markup, ComPtr<IXpsOMPage>& made)
                                                {
                                                    FixedPageMeasures measures;
                                                    const HRESULT hr = ReadFixedPageMarkup(markup, measures);
                                                    if (FAILED(hr))
                                                    {
                                                        return hr;
                                                    }
                                                    made = MakeLayerObject<Page>(
                                                        ComPtr<IOpcPartUri>(partUri), Share(std::move(markup)),
                                                        measures, ComPtr<IXpsOMPartResources>(resources));
                                                    return made ? S_OK : E_OUTOFMEMORY;
                                                }));
    }

    HRESULT STDMETHODCALLTYPE CreateFontResource(IStream* acquiredStream, XPS_FONT_EMBEDDING fontEmbedding,
                                                 IOpcPartUri* partUri, BOOL isObfSourceStream,
                                                 IXpsOMFontResource** fontResource) override
    {
        const bool knownEmbedding =
            fontEmbedding >= XPS_FONT_EMBEDDING_NORMAL && fontEmbedding <= XPS_FONT_EMBEDDING_RESTRICTED_UNOBFUSCATED;
        return CreateFromStream(acquiredStream, partUri, knownEmbedding, kMaxFontBytes, fontResource,
                                [&](std::vector<std::byte>& bytes, ComPtr<IXpsOMFontResource>& font)
                                {
                                    // A font that is, or is to be, obfuscated takes its key from its name.
                                    const bool keyed = isObfSourceStream ||
                                                       fontEmbedding == XPS_FONT_EMBEDDING_OBFUSCATED ||
                                                       fontEmbedding == XPS_FONT_EMBEDDING_RESTRICTED;
                                    ObfuscationKey key{};
                                    if (keyed && !ObfuscationKeyOf(PartNameText(partUri), key))
                                    {
                                        return XPS_E_INVALID_OBFUSCATED_FONT_URI;
                                    }
                                    if (isObfSourceStream && !ApplyObfuscation(bytes, key))
                                    {
                                        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
                                    }
                                    return CreateFont(partUri, Share(std::move(bytes)), fontEmbedding, font);
                                });
    }

    HRESULT STDMETHODCALLTYPE CreateImageResource(IStream* acquiredStream, XPS_IMAGE_TYPE contentType,
                                                  IOpcPartUri* partUri, IXpsOMImageResource** imageResource) override
    {
        const bool knownType = contentType >= XPS_IMAGE_TYPE_JPEG && contentType <= XPS_IMAGE_TYPE_JXR;
        return CreateFromStream(acquiredStream, partUri, knownType, kMaxImageBytes, imageResource,
                                [&](std::vector<std::byte>& bytes, ComPtr<IXpsOMImageResource>& image)
                                { return CreateImage(partUri, Share(std::move(bytes)), contentType, image); });
    }

    HRESULT STDMETHODCALLTYPE CreateColorProfileResource(IStream* acquiredStream, IOpcPartUri* partUri,
                                                         IXpsOMColorProfileResource** colorProfileResource) override
    {
        return CreateFromStream(acquiredStream, partUri, true, kMaxColorProfileBytes, colorProfileResource,
                                [&](std::vector<std::byte>& bytes, ComPtr<IXpsOMColorProfileResource>& profile)
                                { return CreateColorProfile(partUri, Share(std::move(bytes)), profile); });
    }

    HRESULT STDMETHODCALLTYPE CreateRemoteDictionaryResourceFromStream(
        IStream* dictionaryMarkupStream, IOpcPartUri* dictionaryPartUri, IXpsOMPartResources* resources,
        IXpsOMRemoteDictionaryResource** dictionaryResource) override
    {
        return AsMarkupFailure(CreateFromStream(
            dictionaryMarkupStream, dictionaryPartUri, true, kMaxMarkupBytes, dictionaryResource,
            [&](std::vector<std::byte>& markup, ComPtr<IXpsOMRemoteDictionaryResource>& dictionary)
            {
                HRESULT hr = CheckDictionaryMarkup(markup);
                // The dictionary keeps the resources it was given as they are now, not the set
                // itself: that set is usually the one the dictionary joins next, and holding it
                // would make a reference cycle.
                ComPtr<IXpsOMPartResources> known;
                if (SUCCEEDED(hr))
                {
                    hr = SnapshotResources(resources, known);
                }
                if (FAILED(hr))
                {
                    return hr;
                }
                return CreateRemoteDictionary(dictionaryPartUri, Share(std::move(markup)), known, dictionary);
            }));
    }

    HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR uri, IOpcPartUri** partUri) override
    {
        return HandOutPartUri(uri, partUri);
    }
};

class OpcFactory final : public detail::LayerObject<OpcFactory, IOpcFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR pwzUri, IOpcPartUri** partUri) override
    {
        return HandOutPartUri(pwzUri, partUri);
    }
};

template <class Factory>
HRESULT CreateFactory(REFIID riid, void** ppv)
{
    ComPtr<Factory> factory = MakeLayerObject<Factory>();
    if (!factory)
    {
        return E_OUTOFMEMORY;
    }
    return factory->QueryInterface(riid, ppv);
}

const bool kObjectFactoryRegistered =
    detail::RegisterLayerClass(CLSID_XpsOMObjectFactory, &CreateFactory<ObjectFactory>);
const bool kOpcFactoryRegistered = detail::RegisterLayerClass(CLSID_OpcFactory, &CreateFactory<OpcFactory>);

}  // namespace
}  // namespace tesklayer::xpsom

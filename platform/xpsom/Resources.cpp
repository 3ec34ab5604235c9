#include "xpsom/Resources.h"

#include <vector>

#include "xpsom/NamedPart.h"
#include "xpsom/PartUri.h"

namespace tesklayer::xpsom
{
namespace
{

using detail::HandOut;
using detail::InterfaceList;
using detail::MakeLayerObject;
using detail::SharedBytes;
using Microsoft::WRL::ComPtr;

class FontResource final : public NamedPart<FontResource, IXpsOMFontResource>
{
public:
    using Answered = InterfaceList<IXpsOMFontResource, IXpsOMResource, IXpsOMPart>;

    FontResource(ComPtr<IOpcPartUri> name, SharedBytes bytes, XPS_FONT_EMBEDDING embedding)
        : NamedPart(std::move(name)), m_bytes(std::move(bytes)), m_embedding(embedding)
    {
    }

    HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) override
    {
        return detail::CreateSharedBytesStream(m_bytes, readerStream);
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddingOption(XPS_FONT_EMBEDDING* embeddingOption) override
    {
        if (!embeddingOption)
        {
            return E_POINTER;
        }
        *embeddingOption = m_embedding;
        return S_OK;
    }

private:
    SharedBytes m_bytes;
    XPS_FONT_EMBEDDING m_embedding;
};

class ImageResource final : public NamedPart<ImageResource, IXpsOMImageResource>
{
public:
    using Answered = InterfaceList<IXpsOMImageResource, IXpsOMResource, IXpsOMPart>;

    ImageResource(ComPtr<IOpcPartUri> name, SharedBytes bytes, XPS_IMAGE_TYPE type)
        : NamedPart(std::move(name)), m_bytes(std::move(bytes)), m_type(type)
    {
    }

    HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) override
    {
        return detail::CreateSharedBytesStream(m_bytes, readerStream);
    }
    HRESULT STDMETHODCALLTYPE GetImageType(XPS_IMAGE_TYPE* imageType) override
    {
        if (!imageType)
        {
            return E_POINTER;
        }
        *imageType = m_type;
        return S_OK;
    }

private:
    SharedBytes m_bytes;
    XPS_IMAGE_TYPE m_type;
};

class ColorProfileResource final : public NamedPart<ColorProfileResource, IXpsOMColorProfileResource>
{
public:
    using Answered = InterfaceList<IXpsOMColorProfileResource, IXpsOMResource, IXpsOMPart>;

    ColorProfileResource(ComPtr<IOpcPartUri> name, SharedBytes bytes)
        : NamedPart(std::move(name)), m_bytes(std::move(bytes))
    {
    }

    HRESULT STDMETHODCALLTYPE GetStream(IStream** stream) override
    {
        return detail::CreateSharedBytesStream(m_bytes, stream);
    }

private:
    SharedBytes m_bytes;
};

class RemoteDictionaryResource final
    : public NamedPart<RemoteDictionaryResource, IXpsOMRemoteDictionaryResource, ITeskXpsOMMarkupPart>
{
public:
    using Answered = InterfaceList<IXpsOMRemoteDictionaryResource, IXpsOMResource, IXpsOMPart, ITeskXpsOMMarkupPart>;

    RemoteDictionaryResource(ComPtr<IOpcPartUri> name, SharedBytes markup, ComPtr<IXpsOMPartResources> resources)
        : NamedPart(std::move(name)), m_markup(std::move(markup)), m_resources(std::move(resources))
    {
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
    ComPtr<IXpsOMPartResources> m_resources;
};

// One collection shape for the four kinds of resource.
template <class Collection, class Resource>
class ResourceCollection final : public detail::LayerObject<ResourceCollection<Collection, Resource>, Collection>
{
public:
    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override
    {
        if (!count)
        {
            return E_POINTER;
        }
        *count = UINT(m_items.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(UINT index, Resource** resource) override
    {
        if (!resource)
        {
            return E_POINTER;
        }
        *resource = nullptr;
        if (index >= m_items.size())
        {
            return E_BOUNDS;
        }
        return HandOut(m_items[index], resource);
    }
    HRESULT STDMETHODCALLTYPE InsertAt(UINT index, Resource* resource) override
    {
        if (!resource)
        {
            return E_POINTER;
        }
        if (index > m_items.size())
        {
            return E_BOUNDS;
        }
        return detail::Guarded(
            [&]
            {
                m_items.insert(m_items.begin() + index, ComPtr<Resource>(resource));
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE RemoveAt(UINT index) override
    {
        if (index >= m_items.size())
        {
            return E_BOUNDS;
        }
        m_items.erase(m_items.begin() + index);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAt(UINT index, Resource* resource) override
    {
        if (!resource)
        {
            return E_POINTER;
        }
        if (index >= m_items.size())
        {
            return E_BOUNDS;
        }
        m_items[index] = resource;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Append(Resource* resource) override { return InsertAt(UINT(m_items.size()), resource); }
    HRESULT STDMETHODCALLTYPE GetByPartName(IOpcPartUri* partName, Resource** part) override
    {
        if (!partName || !part)
        {
            return E_POINTER;
        }
        *part = nullptr;
        return detail::Guarded(
            [&]
            {
                const std::wstring wanted = PartNameText(partName);
                for (const ComPtr<Resource>& item : m_items)
                {
                    ComPtr<IOpcPartUri> name;
                    if (SUCCEEDED(item->GetPartName(&name)) && SamePartName(PartNameText(name.Get()), wanted))
                    {
                        return HandOut(item, part);
                    }
                }
                return S_OK;
            });
    }

private:
    std::vector<ComPtr<Resource>> m_items;
};

using FontCollection = ResourceCollection<IXpsOMFontResourceCollection, IXpsOMFontResource>;
using ImageCollection = ResourceCollection<IXpsOMImageResourceCollection, IXpsOMImageResource>;
using ColorProfileCollection = ResourceCollection<IXpsOMColorProfileResourceCollection, IXpsOMColorProfileResource>;
using DictionaryCollection =
    ResourceCollection<IXpsOMRemoteDictionaryResourceCollection, IXpsOMRemoteDictionaryResource>;

class ResourceSet final : public detail::LayerObject<ResourceSet, IXpsOMPartResources>
{
public:
    ResourceSet(ComPtr<FontCollection> fonts, ComPtr<ImageCollection> images, ComPtr<ColorProfileCollection> profiles,
                ComPtr<DictionaryCollection> dictionaries)
        : m_fonts(std::move(fonts)),
          m_images(std::move(images)),
          m_profiles(std::move(profiles)),
          m_dictionaries(std::move(dictionaries))
    {
    }

    HRESULT STDMETHODCALLTYPE GetFontResources(IXpsOMFontResourceCollection** fontResources) override
    {
        return HandOut(m_fonts, fontResources);
    }
    HRESULT STDMETHODCALLTYPE GetImageResources(IXpsOMImageResourceCollection** imageResources) override
    {
        return HandOut(m_images, imageResources);
    }
    HRESULT STDMETHODCALLTYPE
    GetColorProfileResources(IXpsOMColorProfileResourceCollection** colorProfileResources) override
    {
        return HandOut(m_profiles, colorProfileResources);
    }
    HRESULT STDMETHODCALLTYPE
    GetRemoteDictionaryResources(IXpsOMRemoteDictionaryResourceCollection** dictionaryResources) override
    {
        return HandOut(m_dictionaries, dictionaryResources);
    }

private:
    ComPtr<FontCollection> m_fonts;
    ComPtr<ImageCollection> m_images;
    ComPtr<ColorProfileCollection> m_profiles;
    ComPtr<DictionaryCollection> m_dictionaries;
};

template <class I, class T>
HRESULT Made(const ComPtr<T>& object, ComPtr<I>& out)
{
    out = object;
    return out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT CreateFont(ComPtr<IOpcPartUri> name, SharedBytes bytes, XPS_FONT_EMBEDDING embedding,
                   ComPtr<IXpsOMFontResource>& font)
{
    return Made(MakeLayerObject<FontResource>(std::move(name), std::move(bytes), embedding), font);
}

HRESULT CreateImage(ComPtr<IOpcPartUri> name, SharedBytes bytes, XPS_IMAGE_TYPE type,
                    ComPtr<IXpsOMImageResource>& image)
{
    return Made(MakeLayerObject<ImageResource>(std::move(name), std::move(bytes), type), image);
}

HRESULT CreateColorProfile(ComPtr<IOpcPartUri> name, SharedBytes bytes, ComPtr<IXpsOMColorProfileResource>& profile)
{
    return Made(MakeLayerObject<ColorProfileResource>(std::move(name), std::move(bytes)), profile);
}

HRESULT CreateRemoteDictionary(ComPtr<IOpcPartUri> name, SharedBytes markup, ComPtr<IXpsOMPartResources> resources,
                               ComPtr<IXpsOMRemoteDictionaryResource>& dictionary)
{
    return Made(MakeLayerObject<RemoteDictionaryResource>(std::move(name), std::move(markup), std::move(resources)),
                dictionary);
}

HRESULT CreateResourceSet(ComPtr<IXpsOMPartResources>& resources)
{
    ComPtr<FontCollection> fonts = MakeLayerObject<FontCollection>();
    ComPtr<ImageCollection> images = MakeLayerObject<ImageCollection>();
    ComPtr<ColorProfileCollection> profiles = MakeLayerObject<ColorProfileCollection>();
    ComPtr<DictionaryCollection> dictionaries = MakeLayerObject<DictionaryCollection>();
    if (!fonts || !images || !profiles || !dictionaries)
    {
        resources = nullptr;
        return E_OUTOFMEMORY;
    }
    return Made(
        MakeLayerObject<ResourceSet>(std::move(fonts), std::move(images), std::move(profiles), std::move(dictionaries)),
        resources);
}

}  // namespace tesklayer::xpsom

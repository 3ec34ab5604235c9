/*
 * Walks from a page through its collections of fonts, images, colour profiles and dictionaries,
 * copying the name, content type and bytes of each part into one vector. A dictionary is itself
 * markup with resources, so the walk calls itself for it. The vector is the result and also the
 * record of names already met, which keeps repeated parts out and ends the recursion. A failed
 * call at any step throws PagePackageError, so a caller gets the full set or none.
 */
#include "render/PagePackage.h"

#include <algorithm>
#include <string>

#include <tesklayer/XpsOMMarkup.h>
#include <wrl/client.h>

namespace host::render
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr const char* kFixedPageType = "application/vnd.ms-package.xps-fixedpage+xml";
// Given to every font collected; the font resource is not asked for a type of its own.
constexpr const char* kFontType = "application/vnd.ms-opentype";
constexpr const char* kColorProfileType = "application/vnd.ms-color.iccprofile";
constexpr const char* kDictionaryType = "application/vnd.ms-package.xps-resourcedictionary+xml";
// Reads streams in pieces of this many bytes.
constexpr ULONG kReadChunk = 1 << 16;

// Success codes other than S_OK pass too, such as the S_FALSE a stream may return when it has
// fewer bytes than asked for.
void Check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
    {
        throw PagePackageError(hr, std::string("cannot read the page's parts: ") + what);
    }
}

// Converts in two calls, the first only measuring: a single U+00E9 measures 2 bytes, and the
// second call must then write exactly 2.
std::string Utf8(const wchar_t* text, std::size_t length)
{
    // WideCharToMultiByte fails on a length of 0, so without this an empty name would throw.
    if (length == 0)
    {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string converted(std::size_t(size > 0 ? size : 0), '\0');
    if (size <= 0 ||
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), converted.data(), size, nullptr, nullptr) != size)
    {
        throw PagePackageError(E_INVALIDARG, "a part name that is no text");
    }
    return converted;
}

template <class Part>
std::string NameOf(Part* part)
{
    ComPtr<IOpcPartUri> uri;
    Check(part->GetPartName(&uri), "GetPartName");
    if (!uri)
    {
        throw PagePackageError(E_POINTER, "a part without a name");
    }
    // The string is ours to free. Utf8 can throw, hence the release on both paths; SysStringLen
    // gives 0 for a null string, which becomes an empty name.
    BSTR text = nullptr;
    Check(uri->GetRawUri(&text), "GetRawUri");
    std::string name;
    try
    {
        name = Utf8(text, SysStringLen(text));
    }
    catch (...)
    {
        SysFreeString(text);
        throw;
    }
    SysFreeString(text);
    return name;
}

// Reads from the stream's present position. Only a read of no bytes ends the loop, so a short read
// in the middle loses nothing: 70000 bytes from a stream that fills each request come as 65536,
// 4464 and 0.
std::vector<std::byte> ReadAll(IStream* stream)
{
    std::vector<std::byte> bytes;
    for (;;)
    {
        const std::size_t used = bytes.size();
        bytes.resize(used + kReadChunk);
        ULONG read = 0;
        Check(stream->Read(bytes.data() + used, kReadChunk, &read), "Read");
        // Cuts off the unfilled tail; the minimum keeps the size within the buffer should a stream
        // report more than was asked.
        bytes.resize(used + std::min(read, kReadChunk));
        if (read == 0)
        {
            return bytes;
        }
    }
}

const char* ImageTypeName(XPS_IMAGE_TYPE type)
{
    switch (type)
    {
        case XPS_IMAGE_TYPE_JPEG:
            return "image/jpeg";
        case XPS_IMAGE_TYPE_PNG:
            return "image/png";
        case XPS_IMAGE_TYPE_TIFF:
            return "image/tiff";
        case XPS_IMAGE_TYPE_WDP:
        case XPS_IMAGE_TYPE_JXR:
            return "image/vnd.ms-photo";
    }
    // An image of any other type is still collected, under the general type for bytes.
    return "application/octet-stream";
}

// Holds a reference to the caller's vector, which must outlive it.
class Collector
{
public:
    explicit Collector(std::vector<PagePart>& parts) : m_parts(parts) {}

    void AddMarkup(ITeskXpsOMMarkupPart* markupPart, const std::string& name, PartKind kind, const char* type)
    {
        ComPtr<IStream> markup;
        Check(markupPart->GetMarkup(&markup), "GetMarkup");
        // Added before its resources are walked, so a dictionary that leads back to itself finds
        // its name known and is not entered again.
        m_parts.push_back({name, kind, type, ReadAll(markup.Get())});
        ComPtr<IXpsOMPartResources> resources;
        Check(markupPart->GetPartResources(&resources), "GetPartResources");
        if (resources)
        {
            AddResources(resources.Get());
        }
    }

private:
    // Dictionaries come last: the fonts, images and profiles listed here are already in when a
    // dictionary's own resources are compared with them.
    void AddResources(IXpsOMPartResources* resources)
    {
        ComPtr<IXpsOMFontResourceCollection> fonts;
        Check(resources->GetFontResources(&fonts), "GetFontResources");
        ForEach<IXpsOMFontResource>(fonts.Get(),
                                    [&](IXpsOMFontResource* font, const std::string& name)
                                    {
                                        ComPtr<IStream> stream;
                                        Check(font->GetStream(&stream), "GetStream");
                                        m_parts.push_back({name, PartKind::Font, kFontType, ReadAll(stream.Get())});
                                    });
        ComPtr<IXpsOMImageResourceCollection> images;
        Check(resources->GetImageResources(&images), "GetImageResources");
        ForEach<IXpsOMImageResource>(
            images.Get(),
            [&](IXpsOMImageResource* image, const std::string& name)
            {
                XPS_IMAGE_TYPE type = XPS_IMAGE_TYPE_PNG;
                Check(image->GetImageType(&type), "GetImageType");
                ComPtr<IStream> stream;
                Check(image->GetStream(&stream), "GetStream");
                m_parts.push_back({name, PartKind::Image, ImageTypeName(type), ReadAll(stream.Get())});
            });
        ComPtr<IXpsOMColorProfileResourceCollection> profiles;
        Check(resources->GetColorProfileResources(&profiles), "GetColorProfileResources");
        ForEach<IXpsOMColorProfileResource>(
            profiles.Get(),
            [&](IXpsOMColorProfileResource* profile, const std::string& name)
            {
                ComPtr<IStream> stream;
                Check(profile->GetStream(&stream), "GetStream");
                m_parts.push_back({name, PartKind::ColorProfile, kColorProfileType, ReadAll(stream.Get())});
            });
        ComPtr<IXpsOMRemoteDictionaryResourceCollection> dictionaries;
        Check(resources->GetRemoteDictionaryResources(&dictionaries), "GetRemoteDictionaryResources");
        ForEach<IXpsOMRemoteDictionaryResource>(
            dictionaries.Get(),
            [&](IXpsOMRemoteDictionaryResource* dictionary, const std::string& name)
            {
                ComPtr<ITeskXpsOMMarkupPart> markup;
                // The markup is reached through the layer's own interface, so a dictionary without
                // it ends the collection.
                Check(dictionary->QueryInterface(IID_PPV_ARGS(&markup)), "a dictionary of another object model");
                AddMarkup(markup.Get(), name, PartKind::ResourceDictionary, kDictionaryType);
            });
    }

    // Visits each resource whose name has not been met yet; a dictionary's resources often repeat the page's.
    template <class Resource, class Collection, class Visit>
    void ForEach(Collection* collection, Visit&& visit)
    {
        UINT count = 0;
        Check(collection->GetCount(&count), "GetCount");
        for (UINT i = 0; i < count; ++i)
        {
            ComPtr<Resource> resource;
            Check(collection->GetAt(i, &resource), "GetAt");
            const std::string name = NameOf(resource.Get());
            // Looked up afresh for each resource, so a repeat within one collection is skipped
            // too. This relies on visit adding a part under the name it is given.
            if (!Known(name))
            {
                visit(resource.Get(), name);
            }
        }
    }

    // Ignores case for ASCII letters only: "/Resources/A.png" and "/resources/a.PNG" are one part,
    // while other UTF-8 bytes must match exactly. Sizes are compared first because std::equal
    // takes no end for the second string.
    bool Known(const std::string& name) const
    {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        for (const PagePart& part : m_parts)
        {
            if (part.name.size() == name.size() && std::equal(name.begin(), name.end(), part.name.begin(),
                                                              [&](char a, char b) { return fold(a) == fold(b); }))
            {
                return true;
            }
        }
        return false;
    }

    std::vector<PagePart>& m_parts;
};

}  // namespace

std::vector<PagePart> CollectPageParts(IXpsOMPage* page)
{
    if (!page)
    {
        throw PagePackageError(E_POINTER, "no page");
    }
    ComPtr<ITeskXpsOMMarkupPart> markup;
    // Tested here rather than through Check, so that the caller sees E_INVALIDARG whatever code
    // the query gave.
    if (FAILED(page->QueryInterface(IID_PPV_ARGS(&markup))))
    {
        throw PagePackageError(E_INVALIDARG, "a page of another object model");
    }
    std::vector<PagePart> parts;
    Collector(parts).AddMarkup(markup.Get(), NameOf(page), PartKind::FixedPage, kFixedPageType);
    return parts;
}

}  // namespace host::render

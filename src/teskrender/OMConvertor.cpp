#include "OMConvertor.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <string_view>
#include <vector>

#include <atlbase.h>

#include "exception/Check.h"

namespace base::xps::OMConvertor
{
namespace
{

using ATL::CComBSTR;
using exception::HresultError;
using exception::ThrowIfFailed;
using Microsoft::WRL::ComPtr;

// Font restriction bits that keep a font from being installed: no embedding at all, or preview and print only.
constexpr unsigned kRestrictiveFontBits = Xps_Restricted_Font_NoEmbedding | Xps_Restricted_Font_PreviewPrint;

[[noreturn]] void ThrowHresult(HRESULT hr, std::source_location where = std::source_location::current())
{
    throw HresultError(hr, where.file_name(), static_cast<int>(where.line()));
}

// Global memory that is freed unless a stream has taken it over.
class GlobalBlock
{
public:
    explicit GlobalBlock(SIZE_T bytes) : m_handle(GlobalAlloc(GMEM_FIXED, bytes)) {}
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    ~GlobalBlock()
    {
        if (m_handle)
        {
            GlobalFree(m_handle);
        }
    }
    HGLOBAL Get() const { return m_handle; }
    HGLOBAL Release() { return std::exchange(m_handle, nullptr); }

private:
    HGLOBAL m_handle;
};

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y)
                      { return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y)); });
}

XPS_IMAGE_TYPE ImageTypeOf(std::wstring_view contentType)
{
    const struct
    {
        std::wstring_view contentType;
        XPS_IMAGE_TYPE type;
    } kImageTypes[] = {
        {L"image/jpeg", XPS_IMAGE_TYPE_JPEG},
        {L"image/png", XPS_IMAGE_TYPE_PNG},
        {L"image/tiff", XPS_IMAGE_TYPE_TIFF},
        {L"image/vnd.ms-photo", XPS_IMAGE_TYPE_WDP},
    };
    for (const auto& entry : kImageTypes)
    {
        if (EqualsIgnoringCase(contentType, entry.contentType))
        {
            return entry.type;
        }
    }
    ThrowHresult(E_INVALIDARG);
}

template <class Interface>
ComPtr<Interface> As(IUnknown* part)
{
    ComPtr<Interface> result;
    if (FAILED(part->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&result))))
    {
        result.Reset();
    }
    return result;
}

}  // namespace

ComPtr<IStream> CopyPartStream(IPartBase* part)
{
    exception::RequireArgument(part, "pPart is null.");
    ComPtr<IPrintReadStream> source;
    ThrowIfFailed(part->GetStream(&source));
    ULONGLONG length = 0;
    ThrowIfFailed(source->Seek(0, STREAM_SEEK_END, &length));
    ThrowIfFailed(source->Seek(0, STREAM_SEEK_SET, nullptr));
    if (length > std::numeric_limits<SIZE_T>::max())
    {
        ThrowHresult(E_OUTOFMEMORY);
    }

    GlobalBlock block(static_cast<SIZE_T>(length));
    if (!block.Get())
    {
        ThrowHresult(E_OUTOFMEMORY);
    }
    auto* bytes = static_cast<BYTE*>(GlobalLock(block.Get()));
    if (!bytes && length > 0)
    {
        ThrowHresult(E_OUTOFMEMORY);
    }
    ULONGLONG offset = 0;
    for (BOOL endOfFile = FALSE; !endOfFile && offset < length;)
    {
        const ULONGLONG free = length - offset;
        const auto request = static_cast<ULONG>(std::min<ULONGLONG>(free, std::numeric_limits<ULONG>::max()));
        ULONG read = 0;
        const HRESULT hr = source->ReadBytes(bytes + offset, request, &read, &endOfFile);
        if (FAILED(hr))
        {
            GlobalUnlock(block.Get());
            ThrowHresult(hr);
        }
        if (read == 0)
        {
            break;
        }
        offset += read;
    }
    GlobalUnlock(block.Get());

    ComPtr<IStream> stream;
    ThrowIfFailed(CreateStreamOnHGlobal(block.Get(), TRUE, &stream));
    block.Release();
    ThrowIfFailed(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    return stream;
}

ComPtr<IOpcPartUri> GetPartName(IPartBase* part, IOpcFactory* opcFactory)
{
    CComBSTR uri;
    ThrowIfFailed(part->GetUri(&uri));
    ComPtr<IOpcPartUri> name;
    ThrowIfFailed(opcFactory->CreatePartUri(uri.c_str(), &name));
    return name;
}

ComPtr<IXpsOMFontResource> ConvertFont(IPartFont* font, IXpsOMObjectFactory* objectFactory, IOpcFactory* opcFactory)
{
    const ComPtr<IStream> stream = CopyPartStream(font);
    const ComPtr<IOpcPartUri> name = GetPartName(font, opcFactory);
    unsigned restriction = Xps_Restricted_Font_Installable;
    if (const ComPtr<IPartFont2> font2 = As<IPartFont2>(font))
    {
        EXpsFontRestriction value = Xps_Restricted_Font_Installable;
        ThrowIfFailed(font2->GetFontRestriction(&value));
        restriction = static_cast<unsigned>(value);
    }
    CComBSTR contentType;
    EXpsFontOptions options = Font_Normal;
    ThrowIfFailed(font->GetFontProperties(&contentType, &options));

    // The pipeline hands fonts over already restored, so the stream is never obfuscated itself; the embedding
    // option only says how the font was shipped and what it may be used for.
    XPS_FONT_EMBEDDING embedding = XPS_FONT_EMBEDDING_OBFUSCATED;
    if (options == Font_Normal)
    {
        embedding = XPS_FONT_EMBEDDING_NORMAL;
    }
    else if (options == Font_Obfusticate && (restriction & kRestrictiveFontBits) != 0)
    {
        embedding = XPS_FONT_EMBEDDING_RESTRICTED;
    }
    ComPtr<IXpsOMFontResource> resource;
    ThrowIfFailed(objectFactory->CreateFontResource(stream.Get(), embedding, name.Get(), FALSE, &resource));
    return resource;
}

ComPtr<IXpsOMImageResource> ConvertImage(IPartImage* image, IXpsOMObjectFactory* objectFactory, IOpcFactory* opcFactory)
{
    const ComPtr<IStream> stream = CopyPartStream(image);
    const ComPtr<IOpcPartUri> name = GetPartName(image, opcFactory);
    CComBSTR contentType;
    ThrowIfFailed(image->GetImageProperties(&contentType));
    const XPS_IMAGE_TYPE type = ImageTypeOf(contentType.c_str());
    ComPtr<IXpsOMImageResource> resource;
    ThrowIfFailed(objectFactory->CreateImageResource(stream.Get(), type, name.Get(), &resource));
    return resource;
}

ComPtr<IXpsOMColorProfileResource> ConvertColorProfile(IPartColorProfile* profile, IXpsOMObjectFactory* objectFactory,
                                                       IOpcFactory* opcFactory)
{
    const ComPtr<IStream> stream = CopyPartStream(profile);
    const ComPtr<IOpcPartUri> name = GetPartName(profile, opcFactory);
    ComPtr<IXpsOMColorProfileResource> resource;
    ThrowIfFailed(objectFactory->CreateColorProfileResource(stream.Get(), name.Get(), &resource));
    return resource;
}

ComPtr<IXpsOMRemoteDictionaryResource> ConvertDictionary(IPartResourceDictionary* dictionary,
                                                         IXpsOMObjectFactory* objectFactory, IOpcFactory* opcFactory,
                                                         IXpsOMPartResources* resources)
{
    const ComPtr<IStream> stream = CopyPartStream(dictionary);
    const ComPtr<IOpcPartUri> name = GetPartName(dictionary, opcFactory);
    ComPtr<IXpsOMRemoteDictionaryResource> resource;
    ThrowIfFailed(
        objectFactory->CreateRemoteDictionaryResourceFromStream(stream.Get(), name.Get(), resources, &resource));
    return resource;
}

ComPtr<IXpsOMPartResources> CollectResources(IFixedPage* page, IXpsOMObjectFactory* objectFactory,
                                             IOpcFactory* opcFactory)
{
    ComPtr<IXpsOMPartResources> resources;
    ThrowIfFailed(objectFactory->CreatePartResources(&resources));
    ComPtr<IXpsOMFontResourceCollection> fonts;
    ComPtr<IXpsOMImageResourceCollection> images;
    ComPtr<IXpsOMColorProfileResourceCollection> profiles;
    ComPtr<IXpsOMRemoteDictionaryResourceCollection> dictionaries;
    ThrowIfFailed(resources->GetFontResources(&fonts));
    ThrowIfFailed(resources->GetImageResources(&images));
    ThrowIfFailed(resources->GetColorProfileResources(&profiles));
    ThrowIfFailed(resources->GetRemoteDictionaryResources(&dictionaries));

    std::vector<ComPtr<IPartResourceDictionary>> dictionaryParts;
    ComPtr<IXpsPartIterator> parts;
    ThrowIfFailed(page->GetXpsPartIterator(&parts));
    for (parts->Reset(); !parts->IsDone(); parts->Next())
    {
        CComBSTR uri;
        ComPtr<IUnknown> part;
        ThrowIfFailed(parts->Current(&uri, &part));
        if (const auto font = As<IPartFont>(part.Get()))
        {
            ThrowIfFailed(fonts->Append(ConvertFont(font.Get(), objectFactory, opcFactory).Get()));
        }
        else if (const auto image = As<IPartImage>(part.Get()))
        {
            ThrowIfFailed(images->Append(ConvertImage(image.Get(), objectFactory, opcFactory).Get()));
        }
        else if (const auto profile = As<IPartColorProfile>(part.Get()))
        {
            ThrowIfFailed(profiles->Append(ConvertColorProfile(profile.Get(), objectFactory, opcFactory).Get()));
        }
        else if (auto dictionary = As<IPartResourceDictionary>(part.Get()))
        {
            dictionaryParts.push_back(std::move(dictionary));
        }
    }
    for (const auto& dictionary : dictionaryParts)
    {
        ThrowIfFailed(dictionaries->Append(
            ConvertDictionary(dictionary.Get(), objectFactory, opcFactory, resources.Get()).Get()));
    }
    return resources;
}

ComPtr<IXpsOMPage> ConvertFixedPage(IFixedPage* page, IXpsOMObjectFactory* objectFactory, IOpcFactory* opcFactory)
{
    exception::RequireArgument(page, "pFixedPage is null.");
    const ComPtr<IStream> markup = CopyPartStream(page);
    const ComPtr<IOpcPartUri> name = GetPartName(page, opcFactory);
    const ComPtr<IXpsOMPartResources> resources = CollectResources(page, objectFactory, opcFactory);
    ComPtr<IXpsOMPage> result;
    ThrowIfFailed(objectFactory->CreatePageFromStream(markup.Get(), name.Get(), resources.Get(), FALSE, &result));
    return result;
}

}  // namespace base::xps::OMConvertor

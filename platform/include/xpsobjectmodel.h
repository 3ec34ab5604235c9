// The XPS Document API: a FixedPage and the resource parts it uses, as objects. Declares only what the system
// uses. The layer's page keeps its markup as it was given and its resources as they were given, so that a page
// can be written out again whole.
#pragma once

#include "combaseapi.h"
#include "msopc.h"
#include "objbase.h"

inline constexpr CLSID CLSID_XpsOMObjectFactory = {
    0xe974d26d, 0x3d9b, 0x4d47, {0x88, 0xcc, 0x38, 0x72, 0xf2, 0xdc, 0x35, 0x85}};

using FLOAT = float;

// Lengths in XPS units of 1/96 inch.
struct XPS_SIZE
{
    FLOAT width;
    FLOAT height;
};

struct XPS_RECT
{
    FLOAT x;
    FLOAT y;
    FLOAT width;
    FLOAT height;
};

enum XPS_FONT_EMBEDDING
{
    XPS_FONT_EMBEDDING_NORMAL = 1,
    XPS_FONT_EMBEDDING_OBFUSCATED = 2,
    XPS_FONT_EMBEDDING_RESTRICTED = 3,
    XPS_FONT_EMBEDDING_RESTRICTED_UNOBFUSCATED = 4,
};

enum XPS_IMAGE_TYPE
{
    XPS_IMAGE_TYPE_JPEG = 1,
    XPS_IMAGE_TYPE_PNG = 2,
    XPS_IMAGE_TYPE_TIFF = 3,
    XPS_IMAGE_TYPE_WDP = 4,
    XPS_IMAGE_TYPE_JXR = 5,
};

constexpr HRESULT XPS_E_INVALID_PAGE_SIZE = MakeHresult(0x80520003);
constexpr HRESULT XPS_E_INVALID_BLEED_BOX = MakeHresult(0x80520004);
constexpr HRESULT XPS_E_INVALID_CONTENT_BOX = MakeHresult(0x8052000B);
constexpr HRESULT XPS_E_INVALID_MARKUP = MakeHresult(0x8052000C);
constexpr HRESULT XPS_E_INVALID_OBFUSCATED_FONT_URI = MakeHresult(0x8052000F);
constexpr HRESULT XPS_E_MISSING_PART_REFERENCE = MakeHresult(0x80520110);
constexpr HRESULT XPS_E_MISSING_PART_STREAM = MakeHresult(0x80520113);
// An index past the end of a collection.
constexpr HRESULT E_BOUNDS = MakeHresult(0x8000000B);

struct IXpsOMPart : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetPartName(IOpcPartUri** partUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPartName(IOpcPartUri* partUri) = 0;

protected:
    ~IXpsOMPart() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMPart);

struct IXpsOMResource : IXpsOMPart
{
protected:
    ~IXpsOMResource() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMResource);

// A font part. GetStream gives a new stream, at its start, over the font's own (never obfuscated) bytes.
struct IXpsOMFontResource : IXpsOMResource
{
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmbeddingOption(XPS_FONT_EMBEDDING* embeddingOption) = 0;

protected:
    ~IXpsOMFontResource() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMFontResource);

struct IXpsOMImageResource : IXpsOMResource
{
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageType(XPS_IMAGE_TYPE* imageType) = 0;

protected:
    ~IXpsOMImageResource() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMImageResource);

struct IXpsOMColorProfileResource : IXpsOMResource
{
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** stream) = 0;

protected:
    ~IXpsOMColorProfileResource() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMColorProfileResource);

// A ResourceDictionary part that pages refer to by its name.
struct IXpsOMRemoteDictionaryResource : IXpsOMResource
{
protected:
    ~IXpsOMRemoteDictionaryResource() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMRemoteDictionaryResource);

// The four resource collections have one shape. Indexes count from 0; an index past the end gives
// E_BOUNDS. GetByPartName gives null (and S_OK) when no resource has that name.
template <class Resource>
struct IXpsOMResourceCollectionOf : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT index, Resource** resource) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertAt(UINT index, Resource* resource) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAt(UINT index) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAt(UINT index, Resource* resource) = 0;
    virtual HRESULT STDMETHODCALLTYPE Append(Resource* resource) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetByPartName(IOpcPartUri* partName, Resource** part) = 0;

protected:
    ~IXpsOMResourceCollectionOf() = default;
};

struct IXpsOMFontResourceCollection : IXpsOMResourceCollectionOf<IXpsOMFontResource>
{
protected:
    ~IXpsOMFontResourceCollection() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMFontResourceCollection);

struct IXpsOMImageResourceCollection : IXpsOMResourceCollectionOf<IXpsOMImageResource>
{
protected:
    ~IXpsOMImageResourceCollection() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMImageResourceCollection);

struct IXpsOMColorProfileResourceCollection : IXpsOMResourceCollectionOf<IXpsOMColorProfileResource>
{
protected:
    ~IXpsOMColorProfileResourceCollection() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMColorProfileResourceCollection);

struct IXpsOMRemoteDictionaryResourceCollection : IXpsOMResourceCollectionOf<IXpsOMRemoteDictionaryResource>
{
protected:
    ~IXpsOMRemoteDictionaryResourceCollection() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMRemoteDictionaryResourceCollection);

// The resource parts a page or a dictionary may use. Each Get gives the one collection of its kind, so that what
// is appended to it is seen by everyone who holds the resources.
struct IXpsOMPartResources : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetFontResources(IXpsOMFontResourceCollection** fontResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageResources(IXpsOMImageResourceCollection** imageResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetColorProfileResources(IXpsOMColorProfileResourceCollection** colorProfileResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetRemoteDictionaryResources(IXpsOMRemoteDictionaryResourceCollection** dictionaryResources) = 0;

protected:
    ~IXpsOMPartResources() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMPartResources);

// A FixedPage. Its boxes default to the page's size where the markup gives none.
struct IXpsOMPage : IXpsOMPart
{
    virtual HRESULT STDMETHODCALLTYPE GetPageDimensions(XPS_SIZE* pageDimensions) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContentBox(XPS_RECT* contentBox) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBleedBox(XPS_RECT* bleedBox) = 0;
    // Writes the page's markup to the stream, as it was given.
    virtual HRESULT STDMETHODCALLTYPE Write(ISequentialStream* stream, BOOL optimizeMarkupSize) = 0;

protected:
    ~IXpsOMPage() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMPage);

struct IXpsOMObjectFactory : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreatePartResources(IXpsOMPartResources** partResources) = 0;
    // The stream is read whole from its start. The markup must be a well-formed FixedPage with a positive Width and
    // Height (else XPS_E_INVALID_MARKUP, XPS_E_INVALID_PAGE_SIZE, XPS_E_INVALID_BLEED_BOX or
    // XPS_E_INVALID_CONTENT_BOX); resources may be null. The references of the markup are not followed here.
    virtual HRESULT STDMETHODCALLTYPE CreatePageFromStream(IStream* pageMarkupStream, IOpcPartUri* partUri,
                                                           IXpsOMPartResources* resources, BOOL reuseObjects,
                                                           IXpsOMPage** page) = 0;
    // isObfSourceStream TRUE: the stream holds obfuscated bytes, which are restored with the key of the part
    // name's GUID (XPS_E_INVALID_OBFUSCATED_FONT_URI when the name has none).
    virtual HRESULT STDMETHODCALLTYPE CreateFontResource(IStream* acquiredStream, XPS_FONT_EMBEDDING fontEmbedding,
                                                         IOpcPartUri* partUri, BOOL isObfSourceStream,
                                                         IXpsOMFontResource** fontResource) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageResource(IStream* acquiredStream, XPS_IMAGE_TYPE contentType,
                                                          IOpcPartUri* partUri,
                                                          IXpsOMImageResource** imageResource) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorProfileResource(IStream* acquiredStream, IOpcPartUri* partUri,
                                                                 IXpsOMColorProfileResource** colorProfileResource) = 0;
    // The markup must be a well-formed ResourceDictionary (else XPS_E_INVALID_MARKUP).
    virtual HRESULT STDMETHODCALLTYPE CreateRemoteDictionaryResourceFromStream(
        IStream* dictionaryMarkupStream, IOpcPartUri* dictionaryPartUri, IXpsOMPartResources* resources,
        IXpsOMRemoteDictionaryResource** dictionaryResource) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR uri, IOpcPartUri** partUri) = 0;

protected:
    ~IXpsOMObjectFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsOMObjectFactory);

// The print filter pipeline: the filter contract, the objects the pipeline hands a filter, byte streams, and the
// XPS parts that travel between filters.
#pragma once

#include "objbase.h"

// A byte stream to read from. The order of the virtual methods sets their places in the vtable,
// here and in the interfaces below, so moving or inserting one breaks binaries built against the
// old layout.
struct IPrintReadStream : IUnknown
{
    // The move is signed so that a seek can go backwards, while the new position is unsigned.
    virtual HRESULT STDMETHODCALLTYPE Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) = 0;
    // The end is told by a flag of its own beside the count, so a reader should go by these two
    // and not assume that the buffer was filled.
    virtual HRESULT STDMETHODCALLTYPE ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead,
                                                BOOL* pbEndOfFile) = 0;

protected:
    // Protected and not virtual: nobody can delete an object through this interface, only release
    // it, and the destructor adds no entry to the vtable. The other interfaces here do the same.
    ~IPrintReadStream() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintReadStream);

struct IPrintWriteStream : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) = 0;
    // Returns nothing, so a writer can learn of a failure only from WriteBytes.
    virtual void STDMETHODCALLTYPE Close() = 0;

protected:
    ~IPrintWriteStream() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintWriteStream);

struct IPrintReadStreamFactory : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) = 0;

protected:
    ~IPrintReadStreamFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintReadStreamFactory);

struct IInterFilterCommunicator : IUnknown
{
    // The result is untyped because it depends on how the filter is configured: a reader may be an
    // IPrintReadStream or an IXpsDocumentProvider. The caller must know which one to expect.
    virtual HRESULT STDMETHODCALLTYPE RequestReader(void** ppIReader) = 0;
    // The counterpart for output: an IPrintWriteStream or an IXpsDocumentConsumer.
    virtual HRESULT STDMETHODCALLTYPE RequestWriter(void** ppIWriter) = 0;

protected:
    ~IInterFilterCommunicator() = default;
};
TESK_DECLARE_INTERFACE_ID(IInterFilterCommunicator);

struct IPrintPipelinePropertyBag : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* pszName, const VARIANT* pVar) = 0;
    // The caller owns what the variant receives and clears it with VariantClear.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* pszName, VARIANT* pVar) = 0;
    // A BOOL, not an HRESULT: FALSE is 0, the same number as S_OK, so SUCCEEDED would take a
    // failure for a success.
    virtual BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* pszName) = 0;

protected:
    ~IPrintPipelinePropertyBag() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintPipelinePropertyBag);

// Error detail that may accompany a shutdown request; the system always passes none.
struct IImgErrorInfo : IUnknown
{
protected:
    ~IImgErrorInfo() = default;
};
TESK_DECLARE_INTERFACE_ID(IImgErrorInfo);

// The filter's way back to the pipeline: it asks for the whole job to stop, or reports that its
// own part is done.
struct IPrintPipelineManagerControl : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT hrReason, IImgErrorInfo* pReason) = 0;
    virtual HRESULT STDMETHODCALLTYPE FilterFinished() = 0;

protected:
    ~IPrintPipelineManagerControl() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintPipelineManagerControl);

// InitializeFilter comes first and supplies the objects that StartOperation works with.
// ShutdownOperation can arrive while StartOperation is still running, so an implementation must
// not count on the two being called one after the other.
struct IPrintPipelineFilter : IUnknown
{
    // By the rules of COM, a filter that keeps any of these pointers beyond the call must take its
    // own reference.
    virtual HRESULT STDMETHODCALLTYPE InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                                       IPrintPipelinePropertyBag* pIPropertyBag,
                                                       IPrintPipelineManagerControl* pIPipelineControl) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShutdownOperation() = 0;
    virtual HRESULT STDMETHODCALLTYPE StartOperation() = 0;

protected:
    ~IPrintPipelineFilter() = default;
};
TESK_DECLARE_INTERFACE_ID(IPrintPipelineFilter);

// XPS parts.

enum EXpsCompressionOptions
{
    // The numbers are part of the binary contract and do not form a scale: Small is 2 and Fast is
    // 3, so compare them for equality only.
    Compression_NotCompressed = 0,
    Compression_Normal = 1,
    Compression_Small = 2,
    Compression_Fast = 3,
};

// What parts with a stream have in common. IFixedDocument and IFixedDocumentSequence do not derive
// from it and declare GetUri themselves.
struct IPartBase : IUnknown
{
    // The caller owns the returned string and frees it with SysFreeString, as with the other BSTR
    // out-parameters here.
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions* pCompression) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions compression) = 0;

protected:
    ~IPartBase() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartBase);

// Adds no methods. The separate type gives print tickets an interface ID, so that QueryInterface
// can tell them from other parts; color profiles and resource dictionaries work the same way.
struct IPartPrintTicket : IPartBase
{
protected:
    ~IPartPrintTicket() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartPrintTicket);

enum EXpsFontOptions
{
    Font_Normal = 0,
    Font_Obfusticate = 1,
};

struct IPartFont : IPartBase
{
    virtual HRESULT STDMETHODCALLTYPE GetFontProperties(BSTR* pContentType, EXpsFontOptions* pFontOptions) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFontContent(BSTR pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFontOptions(EXpsFontOptions options) = 0;

protected:
    ~IPartFont() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartFont);

// The embedding rights of a font, as bits of its OS/2 table's fsType.
enum EXpsFontRestriction
{
    // The value 0 is the absence of the other bits, so it has to be compared for equality; masking
    // with it always gives 0.
    Xps_Restricted_Font_Installable = 0x0,
    Xps_Restricted_Font_NoEmbedding = 0x2,
    Xps_Restricted_Font_PreviewPrint = 0x4,
    Xps_Restricted_Font_Editable = 0x8,
};

// A font part that also tells its embedding rights. Parts that do not answer it are taken as installable.
struct IPartFont2 : IPartFont
{
    // Comes after the methods of IPartFont, so a pointer to this interface also serves callers
    // that know only the older one.
    virtual HRESULT STDMETHODCALLTYPE GetFontRestriction(EXpsFontRestriction* pRestriction) = 0;

protected:
    ~IPartFont2() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartFont2);

struct IPartImage : IPartBase
{
    virtual HRESULT STDMETHODCALLTYPE GetImageProperties(BSTR* pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageContent(BSTR pContentType) = 0;

protected:
    ~IPartImage() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartImage);

struct IPartColorProfile : IPartBase
{
protected:
    ~IPartColorProfile() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartColorProfile);

struct IPartResourceDictionary : IPartBase
{
protected:
    ~IPartResourceDictionary() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartResourceDictionary);

struct IPartThumbnail : IPartBase
{
    virtual HRESULT STDMETHODCALLTYPE GetThumbnailProperties(BSTR* pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnailContent(BSTR pContentType) = 0;

protected:
    ~IPartThumbnail() = default;
};
TESK_DECLARE_INTERFACE_ID(IPartThumbnail);

// Steps through a page's parts: test IsDone before each Current, then move on with Next.
struct IXpsPartIterator : IUnknown
{
    virtual void STDMETHODCALLTYPE Reset() = 0;
    virtual BOOL STDMETHODCALLTYPE IsDone() = 0;
    // Both results belong to the caller, who frees the string and releases the part on every step
    // of the loop.
    virtual HRESULT STDMETHODCALLTYPE Current(BSTR* pUri, IUnknown** ppXpsPart) = 0;
    virtual void STDMETHODCALLTYPE Next() = 0;

protected:
    ~IXpsPartIterator() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsPartIterator);

struct IFixedPage : IPartBase
{
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    // Returns IUnknown because the part may be a font, an image or another kind; the caller finds
    // out with QueryInterface.
    virtual HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t* uri, IUnknown** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream** ppWriteStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* ppPrintTicket) = 0;
    // Takes no URI, since the part types above carry their own, read through IPartBase::GetUri.
    virtual HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown* pUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator** pXpsPartIt) = 0;

protected:
    ~IFixedPage() = default;
};
TESK_DECLARE_INTERFACE_ID(IFixedPage);

// Has no method that lists its pages. They travel as separate parts, and their order in the stream
// of parts ties them to their document.
struct IFixedDocument : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;

protected:
    ~IFixedDocument() = default;
};
TESK_DECLARE_INTERFACE_ID(IFixedDocument);

struct IFixedDocumentSequence : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;

protected:
    ~IFixedDocumentSequence() = default;
};
TESK_DECLARE_INTERFACE_ID(IFixedDocumentSequence);

struct IXpsDocument : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetThumbnail(IPartThumbnail** ppThumbnail) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnail(IPartThumbnail* pThumbnail) = 0;

protected:
    ~IXpsDocument() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsDocument);

// S_FALSE passes SUCCEEDED, so a reading loop must test for S_OK; otherwise it would go on with no
// part after the job's end.
struct IXpsDocumentProvider : IUnknown
{
    // S_OK and a part, or S_FALSE and no part once the job has been read.
    virtual HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** ppIXpsPart) = 0;

protected:
    ~IXpsDocumentProvider() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsDocumentProvider);

struct IXpsDocumentConsumer : IUnknown
{
    // Passes on a part without naming its type, which suits parts that a filter does not handle
    // itself.
    virtual HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown* pUnknown) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument* pIXpsDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence* pIFixedDocumentSequence) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument* pIFixedDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* pIFixedPage) = 0;
    // Tells the receiving side that no more parts will come.
    virtual HRESULT STDMETHODCALLTYPE CloseSender() = 0;
    // The riid chooses the kind of part. The caller writes the content to the returned stream and
    // closes it, and then sends the part or attaches it to a page.
    virtual HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                                      IPrintWriteStream** ppWriteStream) = 0;

protected:
    ~IXpsDocumentConsumer() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsDocumentConsumer);

// Pipeline status codes.
constexpr HRESULT PRINT_E_CANCELED = HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);

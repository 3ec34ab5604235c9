/*
 * Turns a part's print ticket into a DOM, and a DOM into a new ticket part. ReadPartTicket yields
 * the document with the old part and its name; the changed document and that name then go to
 * WriteTicketPart, which creates a part under a derived name and saves into it. The DOM reaches
 * the pipeline streams through IStream adapters, one for each load or save. The only state kept
 * between calls is the counter behind the part names. COM must be initialised on the calling
 * thread, since loading creates an MSXML document.
 */
#include "TicketParts.h"

#include <atomic>
#include <new>

#include <atlbase.h>

#include "PrintWriteStreamToIStream.h"
#include "exception/Check.h"
#include "io/PrintReadStreamToIStream.h"
#include "xml/XmlUtility.h"

using Microsoft::WRL::ComPtr;

namespace fitguard
{
namespace
{

constexpr wchar_t kNoTicketName[] = L".xml";
constexpr wchar_t kTicketPartPrefix[] = L"pagevalidator_";

struct Declaration
{
    const wchar_t* prefix;
    const wchar_t* uri;
};

// What the rewritten features need: typed values and the public keywords.
constexpr Declaration kNeededDeclarations[] = {
    {L"xsd", L"http://www.w3.org/2001/XMLSchema"},
    {L"xsi", L"http://www.w3.org/2001/XMLSchema-instance"},
    {L"psk", L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"},
};

// Whether the root declares a prefix for the URI, and whether the name is taken by another declaration.
void LookAtDeclarations(IXMLDOMElement* pRoot, const Declaration& wanted, bool& declared, bool& nameTaken)
{
    declared = false;
    nameTaken = false;
    ComPtr<IXMLDOMNamedNodeMap> pAttributes;
    base::exception::ThrowIfFailed(pRoot->get_attributes(pAttributes.ReleaseAndGetAddressOf()));
    long count = 0;
    base::exception::ThrowIfFailed(pAttributes->get_length(&count));
    const std::wstring wantedName = std::wstring(L"xmlns:") + wanted.prefix;
    for (long index = 0; index < count; ++index)
    {
        ComPtr<IXMLDOMNode> pAttribute;
        base::exception::ThrowIfFailed(pAttributes->get_item(index, pAttribute.ReleaseAndGetAddressOf()));
        ATL::CComBSTR name;
        base::exception::ThrowIfFailed(pAttribute->get_nodeName(&name));
        ATL::CComVariant value;
        base::exception::ThrowIfFailed(pAttribute->get_nodeValue(&value));
        const std::wstring nameText(name.m_str ? name.m_str : L"", name.Length());
        // The URI counts under whatever prefix the ticket chose, so the loop cannot look at the
        // wanted name alone. A default namespace, plain xmlns, does not count, because it gives no
        // prefix to write.
        if (nameText.rfind(L"xmlns:", 0) == 0 && value.vt == VT_BSTR && value.bstrVal &&
            std::wstring(value.bstrVal) == wanted.uri)
        {
            declared = true;
        }
        if (nameText == wantedName)
        {
            nameTaken = true;
        }
    }
}

}  // namespace

// Needs a document with a root element, as one from LoadTicketDom has. A second run adds nothing,
// since it finds the URIs declared.
void DeclareSchemaPrefixes(IXMLDOMDocument2* pDocument)
{
    ComPtr<IXMLDOMElement> pRoot;
    base::exception::ThrowIfFailed(pDocument->get_documentElement(pRoot.ReleaseAndGetAddressOf()));
    for (const Declaration& wanted : kNeededDeclarations)
    {
        bool declared = false;
        bool nameTaken = false;
        LookAtDeclarations(pRoot.Get(), wanted, declared, nameTaken);
        if (declared)
        {
            continue;
        }
        // A prefix the ticket already binds elsewhere is left alone; ours then gets a suffix.
        const std::wstring name = std::wstring(L"xmlns:") + wanted.prefix + (nameTaken ? L"1" : L"");
        // For a ticket that binds xmlns:psk to another URI, the name above is xmlns:psk1. The
        // variant owns the string allocated here and frees it at the end of each turn of the loop.
        ATL::CComVariant uri;
        uri.vt = VT_BSTR;
        uri.bstrVal = SysAllocString(wanted.uri);
        if (!uri.bstrVal)
        {
            throw std::bad_alloc();
        }
        base::exception::ThrowIfFailed(pRoot->setAttribute(ATL::CComBSTR(name.c_str()), uri));
    }
}

// The xsd, xsi and psk prefixes are already declared here, so ReadPartTicket does not pass this
// ticket through DeclareSchemaPrefixes.
const wchar_t kEmptyPrintTicket[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
    L"<psf:PrintTicket xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    L"  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    L"  xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
    L"  xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
    L" version=\"1\"></psf:PrintTicket>";

PartTicket ReadPartTicket(HRESULT gotTicket, IPartPrintTicket* pTicket)
{
    PartTicket ticket;
    // This test has to come before ThrowIfFailed, which would turn the ordinary case of a part
    // without a ticket into an error.
    if (gotTicket == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) || (SUCCEEDED(gotTicket) && !pTicket))
    {
        base::xml::XmlUtility::LoadXml(ticket.document.ReleaseAndGetAddressOf(), kEmptyPrintTicket);
        ticket.name = kNoTicketName;
        return ticket;
    }
    base::exception::ThrowIfFailed(gotTicket);
    ticket.part = pTicket;
    ComPtr<IPrintReadStream> pStream;
    base::exception::ThrowIfFailed(pTicket->GetStream(pStream.ReleaseAndGetAddressOf()));
    ticket.document = LoadTicketDom(pStream.Get());
    DeclareSchemaPrefixes(ticket.document.Get());
    ATL::CComBSTR uri;
    base::exception::ThrowIfFailed(pTicket->GetUri(&uri));
    ticket.name.assign(uri.m_str ? uri.m_str : L"", uri.Length());
    return ticket;
}

ComPtr<IPartPrintTicket> WriteTicketPart(IXpsDocumentConsumer* pConsumer, const std::wstring& oldName,
                                         IXMLDOMDocument2* pDocument)
{
    base::exception::RequireArgument(pConsumer, "pXpsDocuConsumer is null.");
    const std::wstring name = NewTicketPartName(oldName);
    ComPtr<IPartPrintTicket> pPart;
    ComPtr<IPrintWriteStream> pStream;
    base::exception::ThrowIfFailed(pConsumer->GetNewEmptyPart(name.c_str(), __uuidof(IPartPrintTicket),
                                                              reinterpret_cast<void**>(pPart.ReleaseAndGetAddressOf()),
                                                              pStream.ReleaseAndGetAddressOf()));
    SaveTicketDom(pDocument, pStream.Get());
    // Reached only after a successful save: if SaveTicketDom throws, the caller gets no part.
    pStream->Close();
    return pPart;
}

// On a first call "/Metadata/Job.xml" becomes "/Metadata/pagevalidator_1_Job.xml"; a second call
// with ".xml" gives "pagevalidator_2_.xml". The counter is atomic, so threads that call at the
// same time get different numbers, and a number is used up even if no part is written under it.
std::wstring NewTicketPartName(const std::wstring& oldName)
{
    static std::atomic<int> counter{0};
    const std::size_t slash = oldName.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : oldName.substr(0, slash + 1);
    const std::wstring leaf = slash == std::wstring::npos ? oldName : oldName.substr(slash + 1);
    return folder + kTicketPartPrefix + std::to_wstring(++counter) + L"_" + leaf;
}

ComPtr<IXMLDOMDocument2> LoadTicketDom(IPrintReadStream* pReader)
{
    base::exception::RequireArgument(pReader, "pReader is null.");
    ComPtr<IStream> pStream;
    pStream.Attach(new base::io::PrintReadStreamToIStream(pReader));
    ComPtr<IXMLDOMDocument2> pDocument;
    base::exception::ThrowIfFailed(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL,
                                                    __uuidof(IXMLDOMDocument2),
                                                    reinterpret_cast<void**>(pDocument.ReleaseAndGetAddressOf())));
    // MSXML loads asynchronously by default, and load could then return before the ticket has been
    // parsed.
    base::exception::ThrowIfFailed(pDocument->put_async(VARIANT_FALSE));
    ATL::CComVariant source;
    source.vt = VT_UNKNOWN;
    source.punkVal = pStream.Get();
    // The variant releases its pointer when it is destroyed, and pStream releases its own. Without
    // this extra reference the stream would be released once too often.
    pStream->AddRef();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    base::exception::ThrowIfFailed(pDocument->load(source, &loaded));
    // For malformed XML, load answers S_FALSE, which passes ThrowIfFailed; the flag is what
    // reveals the failure.
    if (loaded != VARIANT_TRUE)
    {
        base::exception::ThrowIfFailed(E_FAIL);
    }
    return pDocument;
}

void SaveTicketDom(IXMLDOMDocument2* pDOMDocument, IPrintWriteStream* pWriter)
{
    base::exception::RequireArgument(pDOMDocument, "pDOMDocument is null.");
    base::exception::RequireArgument(pWriter, "pWriter is null.");
    ComPtr<IStream> pStream;
    pStream.Attach(new base::io::PrintWriteStreamToIStream(pWriter));
    ATL::CComVariant target;
    // The variant needs its own reference, as in LoadTicketDom. The adapter implements Write and
    // Stat but not Seek, so the document has to go out from front to back.
    target.vt = VT_UNKNOWN;
    target.punkVal = pStream.Get();
    pStream->AddRef();
    base::exception::ThrowIfFailed(pDOMDocument->save(target));
}

}  // namespace fitguard

#include "xps/printschema/PrintTicketManager.h"

#include <memory>
#include <source_location>

#include <atlbase.h>
#include <prntvpt.h>

#include "exception/Check.h"
#include "io/PrintReadStreamToIStream.h"
#include "io/PrintReadStreamToSeqStream.h"
#include "logging/Log.h"
#include "utility/StringUtility.h"
#include "xml/XmlMarger.h"
#include "xml/XmlUtility.h"
#include "xps/printschema/PrintSchemaText.h"
#include "xps/printschema/PrintTicketStructureComparator.h"

namespace base::xps::printschema
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr int kPageLevel = 0;
constexpr int kDocumentLevel = 1;
constexpr int kJobLevel = 2;
// The version of the Print Schema the manager speaks to the Print Ticket API.
constexpr DWORD kPrintSchemaVersion = 1;

#define TESK_WIDEN2(text) L##text
#define TESK_WIDEN(text) TESK_WIDEN2(text)

// Acts as the printing user for one Print Ticket API call: the calling thread takes the token and gives it back
// on every way out.
class Impersonation
{
public:
    explicit Impersonation(HANDLE token)
    {
        if (!SetThreadToken(nullptr, token))
        {
            m_result = HRESULT_FROM_WIN32(GetLastError());
        }
    }
    Impersonation(const Impersonation&) = delete;
    Impersonation& operator=(const Impersonation&) = delete;
    ~Impersonation()
    {
        if (SUCCEEDED(m_result))
        {
            SetThreadToken(nullptr, nullptr);
        }
    }
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result = S_OK;
};

HRESULT CreateTicketDocument(IXMLDOMDocument2** document)
{
    *document = nullptr;
    ComPtr<IXMLDOMDocument2> created;
    HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, __uuidof(IXMLDOMDocument2),
                                  reinterpret_cast<void**>(created.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
    {
        hr = created->put_async(VARIANT_FALSE);
    }
    if (SUCCEEDED(hr))
    {
        *document = created.Detach();
    }
    return hr;
}

HRESULT LoadFromStream(IXMLDOMDocument2* document, IUnknown* stream, VARIANT_BOOL* parsed)
{
    ATL::CComVariant source;
    source.vt = VT_UNKNOWN;
    source.punkVal = ComPtr<IUnknown>(stream).Detach();
    return document->load(source, parsed);
}

// "Base:", "Delta:", ...: the label with Log, the ticket's text with the located log.
void LogTicket(const char* label, IXMLDOMDocument2* ticket)
{
    if (!ticket)
    {
        return;
    }
    logging::Log(logging::kLevelInformation, "%s:\n", label);
    const std::string text = xml::XmlUtility::ToString(ticket);
    logging::LogWithLocation(logging::kLevelInformation, __FILE__, __LINE__, 0, "%s", text.c_str());
}

// The Print Ticket API's explanation of a failure, in the ANSI code page.
std::string ErrorMessageText(BSTR message)
{
    const wchar_t* text = message ? message : L"";
    const int size = utility::StringUtility::WideToAnsi(text, nullptr, 0);
    if (size <= 0)
    {
        return {};
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    utility::StringUtility::WideToAnsi(text, ansi.data(), size);
    ansi.resize(static_cast<std::size_t>(size - 1));
    return ansi;
}

// The API's own words are what tells why the job stopped here, so they are logged in the error idiom's located
// form: the HRESULT that follows (the Print Ticket API's codes have no system text) only passes them on.
void LogApiFailure(const char* function, BSTR message, std::source_location where = std::source_location::current())
{
    exception::LogError(std::string(function) + " failed with message: " + ErrorMessageText(message), where);
}

void Merge(IXMLDOMDocument2* result, IXMLDOMDocument2* addition)
{
    PrintTicketStructureComparator comparator;
    xml::XmlMarger marger(&comparator);
    marger.Merge(result, addition);
}

}  // namespace

PrintTicketManager::PrintTicketManager() : m_userToken(INVALID_HANDLE_VALUE) {}

PrintTicketManager::~PrintTicketManager()
{
    // This class's own Close: a derived class is already gone.
    PrintTicketManager::Close();
    m_pPage = nullptr;
    m_pDocument = nullptr;
    m_pJob = nullptr;
    m_pBase = nullptr;
}

HRESULT PrintTicketManager::Open(IPrintReadStream* userTicket, BSTR printerName, HANDLE userToken)
{
    m_userToken = userToken;
    Close();
    if (!userTicket)
    {
        return E_POINTER;
    }
    if (SysStringLen(printerName) == 0)
    {
        return E_INVALIDARG;
    }
    {
        Impersonation asUser(m_userToken);
        if (FAILED(asUser.Result()))
        {
            return asUser.Result();
        }
        HPTPROVIDER provider = nullptr;
        const HRESULT hr = PTOpenProvider(printerName, kPrintSchemaVersion, &provider);
        if (FAILED(hr))
        {
            return hr;
        }
        m_provider = provider;
    }
    ComPtr<IStream> stream;
    stream.Attach(new io::PrintReadStreamToIStream(userTicket));
    return LoadBaseTicket(stream.Get());
}

void PrintTicketManager::Close()
{
    if (m_provider)
    {
        PTCloseProvider(m_provider);
        m_provider = nullptr;
    }
}

HRESULT PrintTicketManager::LoadBaseTicket(IStream* stream)
{
    m_pBase = nullptr;
    m_pJob = nullptr;
    m_pDocument = nullptr;
    m_pPage = nullptr;
    if (!stream)
    {
        return E_POINTER;
    }
    return LoadTicket(stream, &m_pBase);
}

HRESULT PrintTicketManager::LoadTicket(IStream* stream, IXMLDOMDocument2** ticket)
{
    if (!stream || !ticket)
    {
        return E_POINTER;
    }
    *ticket = nullptr;
    ComPtr<IXMLDOMDocument2> document;
    HRESULT hr = CreateTicketDocument(&document);
    if (FAILED(hr))
    {
        return hr;
    }
    hr = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
    {
        return hr;
    }
    hr = document->put_async(VARIANT_FALSE);
    if (FAILED(hr))
    {
        return hr;
    }
    VARIANT_BOOL parsed = VARIANT_FALSE;
    hr = LoadFromStream(document.Get(), stream, &parsed);
    if (FAILED(hr))
    {
        return hr;
    }
    if (parsed == VARIANT_TRUE)
    {
        *ticket = document.Detach();
        return S_OK;
    }
    ComPtr<IXMLDOMParseError> error;
    long code = 0;
    if (SUCCEEDED(document->get_parseError(&error)) && error && SUCCEEDED(error->get_errorCode(&code)) && code != 0)
    {
        long line = 0;
        long position = 0;
        ATL::CComBSTR reason;
        ATL::CComBSTR source;
        error->get_line(&line);
        error->get_linepos(&position);
        error->get_reason(&reason);
        error->get_srcText(&source);
        logging::LogWithLocation(logging::kLevelError, TESK_WIDEN(__FILE__), __LINE__, static_cast<int>(code),
                                 L"(%d,%d) %s \n %s", static_cast<int>(line), static_cast<int>(position),
                                 reason.c_str(), source.c_str());
    }
    return E_FAIL;
}

HRESULT PrintTicketManager::CopyTicket(IXMLDOMDocument2* source, IXMLDOMDocument2** copy)
{
    if (!source || !copy)
    {
        return E_POINTER;
    }
    // Reading a document's stream gives its markup.
    ComPtr<IStream> stream;
    const HRESULT hr =
        source->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
    {
        return hr;
    }
    return LoadTicket(stream.Get(), copy);
}

HRESULT PrintTicketManager::SetBaseTicket(IXMLDOMDocument2* ticket)
{
    m_pBase = nullptr;
    return CopyTicket(ticket, &m_pBase);
}

PrintTicketManager::Document* PrintTicketManager::LevelTicket(int level)
{
    switch (level)
    {
        case kPageLevel:
            return std::addressof(m_pPage);
        case kDocumentLevel:
            return std::addressof(m_pDocument);
        case kJobLevel:
            return std::addressof(m_pJob);
        default:
            return nullptr;
    }
}

void PrintTicketManager::ResetTickets(int level)
{
    if (level >= kPageLevel)
    {
        m_pPage = nullptr;
    }
    if (level >= kDocumentLevel)
    {
        m_pDocument = nullptr;
    }
    if (level >= kJobLevel)
    {
        m_pJob = nullptr;
    }
}

void PrintTicketManager::ResetTicketsBelow(int level)
{
    ResetTickets(level - 1);
}

HRESULT PrintTicketManager::EnsureTickets(int level)
{
    if (!m_pBase)
    {
        return E_PENDING;
    }
    HRESULT hr = S_OK;
    if (level < 3 && !m_pJob)
    {
        hr = CopyTicket(m_pBase.Get(), &m_pJob);
    }
    if (SUCCEEDED(hr) && level < 2 && !m_pDocument)
    {
        hr = CopyTicket(m_pJob.Get(), &m_pDocument);
    }
    if (SUCCEEDED(hr) && level == kPageLevel && !m_pPage)
    {
        hr = CopyTicket(m_pDocument.Get(), &m_pPage);
    }
    return hr;
}

HRESULT PrintTicketManager::MergeDelta(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement)
{
    ResetTickets(level);
    HRESULT hr = EnsureTickets(level);
    if (SUCCEEDED(hr) && delta)
    {
        hr = MergeAndLog(level, delta, complement);
    }
    return hr;
}

template <class Part>
HRESULT PrintTicketManager::MergeTicketOf(int level, Part* part, IXMLDOMDocument2* complement)
{
    if (!part)
    {
        return E_POINTER;
    }
    ComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = part->GetPrintTicket(&ticket);
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        return InheritLevel(level, complement);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    return MergePartTicket(level, ticket.Get(), complement);
}

HRESULT PrintTicketManager::MergeJobTicket(IFixedDocumentSequence* sequence, IXMLDOMDocument2* complement)
{
    return MergeTicketOf(kJobLevel, sequence, complement);
}

HRESULT PrintTicketManager::MergeDocumentTicket(IFixedDocument* document, IXMLDOMDocument2* complement)
{
    return MergeTicketOf(kDocumentLevel, document, complement);
}

HRESULT PrintTicketManager::MergePageTicket(IFixedPage* page, IXMLDOMDocument2* complement)
{
    return MergeTicketOf(kPageLevel, page, complement);
}

HRESULT PrintTicketManager::InheritLevel(int level, IXMLDOMDocument2* complement)
{
    ResetTickets(level);
    if (!m_pBase)
    {
        return E_PENDING;
    }
    const HRESULT hr = EnsureTickets(level);
    if (SUCCEEDED(hr) && complement)
    {
        Merge(LevelTicket(level)->Get(), complement);
    }
    return hr;
}

HRESULT PrintTicketManager::MergePartTicket(int level, IPartPrintTicket* ticketPart, IXMLDOMDocument2* complement)
{
    if (!ticketPart)
    {
        return E_POINTER;
    }
    ComPtr<IXMLDOMDocument2> delta;
    HRESULT hr = CreateTicketDocument(&delta);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IPrintReadStream> partStream;
    hr = ticketPart->GetStream(&partStream);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<ISequentialStream> stream;
    stream.Attach(new pfp::PrintReadStreamToSeqStream(partStream.Get()));
    hr = delta->put_async(VARIANT_FALSE);
    if (FAILED(hr))
    {
        return hr;
    }
    VARIANT_BOOL parsed = VARIANT_FALSE;
    hr = LoadFromStream(delta.Get(), stream.Get(), &parsed);
    if (FAILED(hr))
    {
        return hr;
    }
    if (parsed != VARIANT_TRUE)
    {
        return E_FAIL;
    }
    return MergeAndLog(level, delta.Get(), complement);
}

HRESULT PrintTicketManager::MergeAndLog(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement)
{
    if (!delta)
    {
        return E_POINTER;
    }
    Document* parent = nullptr;
    switch (level)
    {
        case kPageLevel:
            parent = std::addressof(m_pDocument);
            break;
        case kDocumentLevel:
            parent = std::addressof(m_pJob);
            break;
        case kJobLevel:
            parent = std::addressof(m_pBase);
            break;
        default:
            break;
    }
    if (parent)
    {
        LogTicket("Base", parent->Get());
    }
    LogTicket("Delta", delta);
    if (!parent)
    {
        return E_INVALIDARG;
    }
    if (!*parent)
    {
        return E_PENDING;
    }
    ComPtr<IXMLDOMDocument2> result;
    const HRESULT hr = MergeAndValidate(level, delta, parent->Get(), &result);
    if (FAILED(hr))
    {
        return hr;
    }
    // What the API dropped of the part's ticket comes back first, then the driver's defaults.
    Merge(result.Get(), delta);
    if (complement)
    {
        LogTicket("Complement", complement);
        Merge(result.Get(), complement);
    }
    *LevelTicket(level) = result;
    // The levels below were built on the one just replaced; they are rebuilt from it when asked for, so that a
    // new document does not inherit the last page of the one before.
    ResetTicketsBelow(level);
    LogTicket("Result", result.Get());
    return S_OK;
}

HRESULT PrintTicketManager::MergeAndValidate(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* base,
                                             IXMLDOMDocument2** result)
{
    if (!m_provider)
    {
        return E_PENDING;
    }
    if (!result || !delta || !base)
    {
        return E_POINTER;
    }
    *result = nullptr;
    ComPtr<IStream> resultStream;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &resultStream);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IStream> baseStream;
    ComPtr<IStream> deltaStream;
    hr = base->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(baseStream.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
    {
        hr = delta->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(deltaStream.ReleaseAndGetAddressOf()));
    }
    if (FAILED(hr))
    {
        return hr;
    }
    ATL::CComBSTR errorMessage;
    {
        Impersonation asUser(m_userToken);
        if (FAILED(asUser.Result()))
        {
            return asUser.Result();
        }
        hr = PTMergeAndValidatePrintTicket(m_provider, baseStream.Get(), deltaStream.Get(),
                                           static_cast<EPrintTicketScope>(level), resultStream.Get(), &errorMessage);
    }
    if (FAILED(hr))
    {
        LogApiFailure("PTMergeAndValidatePrintTicket", errorMessage);
        return hr;
    }
    return LoadTicket(resultStream.Get(), result);
}

HRESULT PrintTicketManager::GetTicket(int level, IXMLDOMDocument2** ticket)
{
    if (!ticket)
    {
        return E_POINTER;
    }
    const HRESULT hr = EnsureTickets(level);
    if (FAILED(hr))
    {
        return hr;
    }
    Document* held = LevelTicket(level);
    if (!held || !*held)
    {
        return E_FAIL;
    }
    *ticket = held->Get();
    return S_OK;
}

HRESULT PrintTicketManager::GetBaseTicket(IXMLDOMDocument2** ticket)
{
    if (!ticket)
    {
        return E_POINTER;
    }
    *ticket = m_pBase.Get();
    return S_OK;
}

HRESULT PrintTicketManager::GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities)
{
    if (!ticket || !capabilities)
    {
        return E_POINTER;
    }
    *capabilities = nullptr;
    ComPtr<IXMLDOMDocument2> document;
    HRESULT hr = CreateTicketDocument(&document);
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IStream> ticketStream;
    ComPtr<IStream> capabilitiesStream;
    hr = ticket->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(ticketStream.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
    {
        hr = document->QueryInterface(__uuidof(IStream),
                                      reinterpret_cast<void**>(capabilitiesStream.ReleaseAndGetAddressOf()));
    }
    if (FAILED(hr))
    {
        return hr;
    }
    ATL::CComBSTR errorMessage;
    {
        Impersonation asUser(m_userToken);
        if (FAILED(asUser.Result()))
        {
            return asUser.Result();
        }
        // The capabilities are written straight into the new document through its stream.
        hr = PTGetPrintCapabilities(m_provider, ticketStream.Get(), capabilitiesStream.Get(), &errorMessage);
    }
    if (FAILED(hr))
    {
        LogApiFailure("PTGetPrintCapabilities", errorMessage);
        return hr;
    }
    hr = capabilitiesStream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
    {
        return hr;
    }
    *capabilities = document.Detach();
    return S_OK;
}

}  // namespace base::xps::printschema

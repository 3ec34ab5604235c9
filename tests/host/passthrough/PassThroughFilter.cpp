/*
 * Every part handler writes its report line and then hands the same part to the writer, so the
 * output keeps the order in which the base loop delivers parts. Run must open the report, read the
 * rewrite switch and get the writer before that loop starts, because the handlers use all three.
 * OnFixedPage does the most: it lists the page's resources, checks each one by name and, with the
 * switch on, writes the page's own markup back. Failed calls go to ThrowIfFailed, except where a
 * missing ticket, option or thumbnail is an ordinary answer and is reported as "-".
 */
#include "PassThroughFilter.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <atlbase.h>
#include <wrl/client.h>

#include <prntvpt.h>

#include "exception/Check.h"
#include "utility/StringUtility.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace passthrough
{
namespace
{

using base::exception::ThrowIfFailed;
using Microsoft::WRL::ComPtr;

constexpr ULONG kChunkBytes = 65536;

std::string Text(BSTR text)
{
    using base::utility::StringUtility;
    // A null BSTR counts as an empty string by COM convention.
    if (!text)
    {
        return "";
    }
    // The call without a buffer gives the length. The extra byte starts as zero, so the text is
    // terminated whether or not that length counts a terminator, and the string is built up to the
    // first zero.
    std::vector<char> utf8(static_cast<std::size_t>(StringUtility::WideToUtf8(text, nullptr, 0)) + 1);
    StringUtility::WideToUtf8(text, utf8.data(), static_cast<int>(utf8.size()));
    return utf8.data();
}

template <class T>
std::string UriOf(T& part)
{
    ATL::CComBSTR uri;
    ThrowIfFailed(part.GetUri(&uri));
    return Text(uri);
}

template <class T>
std::string TicketOf(T& holder)
{
    ComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = holder.GetPrintTicket(&ticket);
    // Having no ticket of its own is normal for a part; other failures are thrown.
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        return "-";
    }
    ThrowIfFailed(hr);
    return UriOf(*ticket.Get());
}

// Collects the stream in chunks. With full reads, 150000 bytes arrive as 65536, 65536 and 18928.
std::vector<char> ReadAll(IPartBase& part)
{
    ComPtr<IPrintReadStream> stream;
    ThrowIfFailed(part.GetStream(&stream));
    std::vector<char> bytes;
    std::vector<char> chunk(kChunkBytes);
    for (BOOL end = FALSE; !end;)
    {
        ULONG read = 0;
        ThrowIfFailed(stream->ReadBytes(chunk.data(), kChunkBytes, &read, &end));
        // Appending comes before both end checks, since the read that sets the end flag can still
        // carry data.
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
        // An empty read also ends the loop, so a stream that never sets the flag cannot hold it
        // here.
        if (read == 0)
        {
            break;
        }
    }
    return bytes;
}

}  // namespace

void PassThroughFilter::Report(const std::string& line)
{
    if (m_report.is_open())
    {
        m_report << line << '\n';
        // Flushing each line keeps the report complete up to the last part handled if a later call
        // throws.
        m_report.flush();
    }
}

// With no option found for a feature the ticket gives " effective=JobInputBin:-,PageMediaSize:-"
// and so on; the leading space lets callers append the result directly to their line.
std::string PassThroughFilter::Effective(int level)
{
    IXMLDOMDocument2* ticket = nullptr;  // borrowed from the manager
    ThrowIfFailed(m_pPrintTicketManager->GetTicket(level, &ticket));
    base::xps::printschema::PrintTicketHandler handler(ticket);
    std::string options;
    for (const wchar_t* feature : {L"JobInputBin", L"PageMediaSize", L"PageOrientation", L"PageOutputColor"})
    {
        ATL::CComBSTR name(feature);
        ATL::CComBSTR option;
        const HRESULT hr = handler.GetOptionName(name, &option);
        options += (options.empty() ? " effective=" : ",") + Text(name) + ":" +
                   (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) ? std::string("-") : Text(option));
        if (hr != HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
        {
            ThrowIfFailed(hr);
        }
    }
    return options;
}

void PassThroughFilter::OnXpsDocument(const ComPtr<IXpsDocument>& pXpsDocument)
{
    ComPtr<IPartThumbnail> thumbnail;
    Report(std::string("package thumbnail=") +
           (SUCCEEDED(pXpsDocument->GetThumbnail(&thumbnail)) ? UriOf(*thumbnail.Get()) : "-"));
    ThrowIfFailed(m_pWriter->SendXpsDocument(pXpsDocument.Get()));
}

void PassThroughFilter::OnFixedDocumentSequence(const ComPtr<IFixedDocumentSequence>& pFixedDocumentSequence)
{
    Report("sequence " + UriOf(*pFixedDocumentSequence.Get()) + " ticket=" + TicketOf(*pFixedDocumentSequence.Get()) +
           Effective(kPTJobScope));
    ThrowIfFailed(m_pWriter->SendFixedDocumentSequence(pFixedDocumentSequence.Get()));
}

void PassThroughFilter::OnFixedDocument(const ComPtr<IFixedDocument>& pFixedDocument)
{
    Report("document " + UriOf(*pFixedDocument.Get()) + " ticket=" + TicketOf(*pFixedDocument.Get()) +
           Effective(kPTDocumentScope));
    ThrowIfFailed(m_pWriter->SendFixedDocument(pFixedDocument.Get()));
}

void PassThroughFilter::OnXpsUnknown(const ComPtr<IUnknown>& pUnknown)
{
    Report("unknown");
    ThrowIfFailed(m_pWriter->SendXpsUnknown(pUnknown.Get()));
}

void PassThroughFilter::OnFixedPage(const ComPtr<IFixedPage>& pFixedPage)
{
    IFixedPage& page = *pFixedPage.Get();
    std::string resources;
    ComPtr<IXpsPartIterator> iterator;
    ThrowIfFailed(page.GetXpsPartIterator(&iterator));
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
    {
        ATL::CComBSTR uri;
        ComPtr<IUnknown> part;
        ThrowIfFailed(iterator->Current(&uri, &part));
        ComPtr<IPartFont> font;
        ComPtr<IPartImage> image;
        ComPtr<IPartResourceDictionary> dictionary;
        ComPtr<IPartColorProfile> profile;
        // The first interface that the part answers to decides its kind.
        const char* kind = SUCCEEDED(part.As(&font))         ? "font"
                           : SUCCEEDED(part.As(&image))      ? "image"
                           : SUCCEEDED(part.As(&dictionary)) ? "dictionary"
                           : SUCCEEDED(part.As(&profile))    ? "profile"
                                                             : "other";
        // What the page gives by name must be the part the iterator gives.
        ComPtr<IUnknown> named;
        ThrowIfFailed(page.GetPagePart(uri, &named));
        // COM promises equal pointers for one object only when both are asked for as IUnknown, so
        // both are queried again before they are compared.
        ComPtr<IUnknown> identity;
        ComPtr<IUnknown> namedIdentity;
        ThrowIfFailed(part.As(&identity));
        ThrowIfFailed(named.As(&namedIdentity));
        if (identity != namedIdentity)
        {
            base::exception::Fail<std::runtime_error>("GetPagePart gave another part than the iterator.");
        }
        resources += std::string(" ") + kind + "=" + Text(uri);
    }
    Report("page " + UriOf(page) + " ticket=" + TicketOf(page) + Effective(kPTPageScope) + resources);
    if (m_rewrite)
    {
        const std::vector<char> markup = ReadAll(page);
        ComPtr<IPrintWriteStream> out;
        ThrowIfFailed(page.GetWriteStream(&out));
        // Written in two pieces, so that a page is seen to change only when its stream is closed.
        const ULONG half = static_cast<ULONG>(markup.size() / 2);
        ULONG written = 0;
        ThrowIfFailed(out->WriteBytes(markup.data(), half, &written));
        if (ReadAll(page) != markup)
        {
            base::exception::Fail<std::runtime_error>("the page changed before its stream was closed.");
        }
        // The remainder is found by subtraction, so an odd byte is kept: 1001 bytes go out as 500
        // and 501.
        ThrowIfFailed(out->WriteBytes(markup.data() + half, static_cast<ULONG>(markup.size()) - half, &written));
        // The close must come before the page is sent, or the new markup would not be in it.
        out->Close();
        out->Close();
    }
    ThrowIfFailed(m_pWriter->SendFixedPage(pFixedPage.Get()));
}

void PassThroughFilter::Run()
{
    if (const char* report = std::getenv("TESK_PASSTHROUGH_REPORT"))
    {
        m_report.open(report, std::ios::app);
    }
    // Only presence counts, so a value of 0 also turns rewriting on.
    m_rewrite = std::getenv("TESK_PASSTHROUGH_REWRITE") != nullptr;
    GetWriter(m_pWriter.ReleaseAndGetAddressOf());
    XpsDocumentProviderFilterBase::Run();
    ThrowIfFailed(m_pWriter->CloseSender());
    // The second close has to succeed as well, or Run throws.
    ThrowIfFailed(m_pWriter->CloseSender());
}

}  // namespace passthrough

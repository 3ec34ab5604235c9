#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"

#include <atlbase.h>

#include "exception/Check.h"
#include "xps/printschema/DefaultPrintTicket.h"

namespace base::xps::filterpipeline
{

using Microsoft::WRL::ComPtr;

XpsDocumentProviderFilterBase::XpsDocumentProviderFilterBase()
    : m_pPrintTicketManager(std::make_shared<printschema::PrintTicketManager>())
{
}

XpsDocumentProviderFilterBase::~XpsDocumentProviderFilterBase() = default;

void XpsDocumentProviderFilterBase::InitializePrintTicketManager()
{
    // The variants clear themselves on every way out.
    ATL::CComVariant userTicket;
    ATL::CComVariant printerName;
    ATL::CComVariant userToken;
    exception::ThrowIfFailed(m_pPropertyBag->GetProperty(L"PerUserPrintTicket", &userTicket));
    exception::ThrowIfFailed(m_pPropertyBag->GetProperty(L"PrinterName", &printerName));
    exception::ThrowIfFailed(m_pPropertyBag->GetProperty(L"UserSecurityToken", &userToken));

    if (userTicket.vt != VT_UNKNOWN || !userTicket.punkVal)
    {
        exception::ThrowIfFailed(E_INVALIDARG);
    }
    ComPtr<IPrintReadStreamFactory> factory;
    exception::ThrowIfFailed(userTicket.punkVal->QueryInterface(
        __uuidof(IPrintReadStreamFactory), reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())));
    ComPtr<IPrintReadStream> stream;
    exception::ThrowIfFailed(factory->GetStream(&stream));
    // The token travels as the value's 64-bit payload.
    HANDLE token = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(userToken.ullVal));
    exception::ThrowIfFailed(
        m_pPrintTicketManager->Open(stream.Get(), printerName.vt == VT_BSTR ? printerName.bstrVal : nullptr, token));
}

void XpsDocumentProviderFilterBase::Run()
{
    InitializePrintTicketManager();
    GetReader(m_pReader.ReleaseAndGetAddressOf());
    if (!m_pReader)
    {
        throw std::logic_error("m_pReader could not get.");
    }
    ComPtr<IXMLDOMDocument2> defaultTicket = printschema::LoadDefaultPrintTicket(GetDriverInfo());
    printschema::PrintTicketManager& manager = *m_pPrintTicketManager;
    for (;;)
    {
        ComPtr<IUnknown> part;
        exception::ThrowIfFailed(m_pReader->GetXpsPart(&part));
        if (!part)
        {
            break;
        }
        // The first interface the part answers decides its kind.
        ComPtr<IXpsDocument> xpsDocument;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedDocument> document;
        ComPtr<IFixedPage> page;
        if (SUCCEEDED(part.As(&xpsDocument)))
        {
            OnXpsDocument(xpsDocument);
        }
        else if (SUCCEEDED(part.As(&sequence)))
        {
            exception::ThrowIfFailed(manager.MergeJobTicket(sequence.Get(), defaultTicket.Get()));
            OnFixedDocumentSequence(sequence);
        }
        else if (SUCCEEDED(part.As(&document)))
        {
            exception::ThrowIfFailed(manager.MergeDocumentTicket(document.Get(), defaultTicket.Get()));
            OnFixedDocument(document);
        }
        else if (SUCCEEDED(part.As(&page)))
        {
            exception::ThrowIfFailed(manager.MergePageTicket(page.Get(), defaultTicket.Get()));
            OnFixedPage(page);
        }
        else
        {
            OnXpsUnknown(part);
        }
    }
}

void XpsDocumentProviderFilterBase::Finish()
{
    m_pPrintTicketManager->Close();
}

bool XpsDocumentProviderFilterBase::IsBlankPage(const ComPtr<IFixedPage>& pFixedPage)
{
    ATL::CComBSTR uri;
    exception::ThrowIfFailed(pFixedPage->GetUri(&uri));
    return std::wstring_view(uri.c_str()).find(L"/BlankPage_page_") != std::wstring_view::npos;
}

}  // namespace base::xps::filterpipeline

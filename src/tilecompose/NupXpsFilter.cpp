#include "NupXpsFilter.h"

#include <exception>
#include <stdexcept>

#include "exception/Check.h"
#include "logging/Log.h"

namespace tilecompose
{

using base::exception::Fail;
using base::exception::RequireArgument;
using base::exception::ThrowIfFailed;
namespace ps = base::xps::printschema;

NupXpsFilter::NupXpsFilter() : m_media{{ps::KeywordsNamespace, L"ISOA4"}, -1, 0, 0} {}

NupXpsFilter::~NupXpsFilter()
{
    // A composer still held here belongs to a run that never finished; its destructor logs what fails.
    m_pDocument.reset();
}

void NupXpsFilter::Run()
{
    try
    {
        GetWriter(m_pWriter.ReleaseAndGetAddressOf());
        XpsDocumentProviderFilterBase::Run();
    }
    catch (...)
    {
        m_runFailed = true;
        throw;
    }
}

void NupXpsFilter::Finish()
{
    if (m_runFailed)
    {
        AbandonJob();
        return;
    }
    // Both steps run whatever the other met; the first failure is the one reported.
    std::exception_ptr failure;
    for (void (NupXpsFilter::*step)() : {&NupXpsFilter::CloseTicketManager, &NupXpsFilter::CloseDocument})
    {
        try
        {
            (this->*step)();
        }
        catch (...)
        {
            if (!failure)
            {
                failure = std::current_exception();
            }
        }
    }
    if (failure)
    {
        std::rethrow_exception(failure);
    }
}

void NupXpsFilter::AbandonJob()
{
    // The failure reaches the pipeline only after this step, so the open sheet is let go unsent and the writer is
    // left open for Cleanup: a sheet sent or a writer closed now would tell the next filter that the job ended
    // whole. The run's own error is the one reported; what closing the ticket manager meets is only logged.
    const std::shared_ptr<INupDocument> pDocument = std::move(m_pDocument);
    if (pDocument)
    {
        pDocument->Abandon();
    }
    try
    {
        CloseTicketManager();
    }
    catch (const std::exception& error)
    {
        base::logging::Log(base::logging::kLevelError, "%s", error.what());
    }
    catch (...)
    {
        base::logging::Log(base::logging::kLevelError, "%s", "The N-up filter could not finish its job.");
    }
}

void NupXpsFilter::CloseTicketManager()
{
    XpsDocumentProviderFilterBase::Finish();
}

void NupXpsFilter::Cleanup()
{
    // Cleanup may come while Run is still on another thread, so the composer is left to Finish; closing the
    // sender again is harmless.
    if (m_pWriter)
    {
        ThrowIfFailed(m_pWriter->CloseSender());
    }
}

void NupXpsFilter::OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument)
{
    RequireArgument(pXpsDocument, "pXpsDocument is null.");
    ThrowIfFailed(m_pWriter->SendXpsDocument(pXpsDocument.Get()));
}

void NupXpsFilter::OnFixedDocumentSequence(const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocSequence)
{
    RequireArgument(pFixedDocSequence, "pFixedDocSequence is null.");
    LoadPrintTicket(kJobScope);
    ThrowIfFailed(m_pWriter->SendFixedDocumentSequence(pFixedDocSequence.Get()));
}

void NupXpsFilter::OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDoc)
{
    RequireArgument(pFixedDoc, "pFixedDoc is null.");
    LoadPrintTicket(kDocumentScope);
    // The previous document's last sheet goes out before the next document does.
    EndDocument();
    ThrowIfFailed(m_pWriter->SendFixedDocument(pFixedDoc.Get()));

    const bool border = m_params.GetPrintNupBorderData().GetOptionId() == ps::PrintNupBorderSchema::ON;
    const NupLayout& layout = NupLayouts::Find(m_params.GetNupData().GetPagesPerSheet());
    const std::int32_t order = m_params.GetNupDirectionData().GetOptionId();
    const ps::ImageableAreaInfo area = m_params.GetImageableArea();
    const ps::MediaSize* pMedia = GetMediaSizeEntry();
    m_pDocument = CreateNupDocument(pMedia, area, order, layout, m_pWriter.Get(), border);
}

void NupXpsFilter::OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage)
{
    RequireArgument(pFixedPage, "pFixedPage is null.");
    LoadPrintTicket(kPageScope);
    if (!m_pDocument)
    {
        Fail<std::runtime_error>("A FixedPage came before any FixedDocument.");
    }
    m_pDocument->AddPage(pFixedPage.Get());
}

void NupXpsFilter::OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown)
{
    RequireArgument(pUnknown, "pUnknown is null.");
    ThrowIfFailed(m_pWriter->SendXpsUnknown(pUnknown.Get()));
}

void NupXpsFilter::LoadPrintTicket(int scope)
{
    IXMLDOMDocument2* pTicket = nullptr;
    ThrowIfFailed(GetPrintTicketManager().GetTicket(scope, &pTicket));
    m_params.Load(pTicket, GetPrintTicketManager());
}

const ps::MediaSize* NupXpsFilter::GetMediaSizeEntry()
{
    // A fixed option gives the table's row; a custom one, of either kind, the ticket's own size, so that a
    // custom sheet is never 0 by 0.
    m_media = m_params.GetMediaSize().GetMediaSize();
    return &m_media;
}

void NupXpsFilter::EndDocument()
{
    // Taken from the field first, so that a failing close leaves no composer behind to be ended again.
    const std::shared_ptr<INupDocument> pDocument = std::move(m_pDocument);
    if (pDocument)
    {
        pDocument->Close();
    }
}

void NupXpsFilter::CloseDocument()
{
    EndDocument();
    if (m_pWriter)
    {
        ThrowIfFailed(m_pWriter->CloseSender());
    }
}

}  // namespace tilecompose

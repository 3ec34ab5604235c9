#include "LayoutXpsFilter.h"

#include <cmath>
#include <exception>

#include "exception/Check.h"
#include "xps/pagerewrite/BlankFixedPageCreator.h"
#include "xps/pagerewrite/FixedPageMatrixInserter.h"

namespace sheetcompose
{

using Microsoft::WRL::ComPtr;
namespace ps = base::xps::printschema;
using base::exception::RequireArgument;
using base::exception::ThrowIfFailed;

namespace
{

constexpr int kJobScope = 2;
constexpr int kDocumentScope = 1;
constexpr int kPageScope = 0;
constexpr float kQuarterTurn = 90.0f;

}  // namespace

void LayoutXpsFilter::Run()
{
    GetWriter(m_pWriter.ReleaseAndGetAddressOf());
    XpsDocumentProviderFilterBase::Run();
    m_jobRead = true;
}

void LayoutXpsFilter::Finish()
{
    // The ticket manager is closed whatever the last sheets did. The writer is closed only after a whole job whose
    // last sheets went out: after a failure, of the run or of those sheets, nothing more is sent and the writer is
    // left open, since the failure reaches the pipeline only after this step and a closed writer would tell the
    // next filter that the job ended whole. Cleanup closes it once the pipeline is shutting down.
    std::exception_ptr failure;
    try
    {
        if (m_jobRead && m_pBookletLayout && m_pBookletLayout->GetPageCount() > 0)
        {
            ImposeBooklet();
        }
        if (m_jobRead && m_pageCounter % 2 != 0 && m_params.GetDuplex().GetOptionId() != ps::DuplexSchema::OneSided &&
            m_pPreviousPage)
        {
            SendBlankPage();
        }
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    XpsDocumentProviderFilterBase::Finish();
    if (m_jobRead && !failure)
    {
        CloseWriter();
    }
    else
    {
        m_pPosterDocument.reset();
    }
    if (failure)
    {
        std::rethrow_exception(failure);
    }
}

void LayoutXpsFilter::Cleanup()
{
    // Cleanup may come while Run still works on another thread, so it touches nothing but the writer, which
    // may be closed twice. The booklet's pages and the poster go with the filter.
    if (m_pWriter)
    {
        ThrowIfFailed(m_pWriter->CloseSender());
    }
}

void LayoutXpsFilter::ImposeBooklet()
{
    m_pBookletLayout->Finish(m_bookletMedia, m_bookletArea, m_bookletBindDirection, m_pWriter.Get());
    const auto entries = static_cast<std::int32_t>(m_pBookletLayout->GetEntryCount());
    if (m_pageCounter < entries)
    {
        m_pageCounter = entries;
    }
    m_pBookletLayout->Clear();
}

void LayoutXpsFilter::CloseWriter()
{
    m_pPosterDocument.reset();
    if (m_pWriter)
    {
        ThrowIfFailed(m_pWriter->CloseSender());
    }
}

void LayoutXpsFilter::OnXpsDocument(const ComPtr<IXpsDocument>& pXpsDocument)
{
    RequireArgument(pXpsDocument, "pXpsDocument is null.");
    ThrowIfFailed(m_pWriter->SendXpsDocument(pXpsDocument.Get()));
}

void LayoutXpsFilter::OnFixedDocumentSequence(const ComPtr<IFixedDocumentSequence>& pFixedDocumentSequence)
{
    RequireArgument(pFixedDocumentSequence, "pFixedDocSequence is null.");
    LoadPrintTicket(kJobScope);
    ThrowIfFailed(m_pWriter->SendFixedDocumentSequence(pFixedDocumentSequence.Get()));
}

void LayoutXpsFilter::OnXpsUnknown(const ComPtr<IUnknown>& pUnknown)
{
    RequireArgument(pUnknown, "pUnknown is null.");
    ThrowIfFailed(m_pWriter->SendXpsUnknown(pUnknown.Get()));
}

void LayoutXpsFilter::OnFixedDocument(const ComPtr<IFixedDocument>& pFixedDocument)
{
    RequireArgument(pFixedDocument, "pFixedDoc is null.");
    LoadPrintTicket(kDocumentScope);
    ++m_documentCounter;
    ThrowIfFailed(m_pWriter->SendFixedDocument(pFixedDocument.Get()));
    if (IsPosterMode())
    {
        const bool cropLines = m_params.GetPoster().GetOptionId() == ps::PosterSchema::ON &&
                               m_params.GetPrintCropLines().GetOptionId() == ps::PrintCropLinesSchema::ON;
        m_pPosterDocument = std::make_shared<PosterDocument>(
            m_pWriter.Get(), PosterLayouts::Find(m_params.GetPosterSize().GetTileCount()), cropLines,
            m_params.GetImageableArea(), GetMediaSizeEntry());
    }
    else
    {
        // A poster belongs to the document that asked for it.
        m_pPosterDocument.reset();
    }
}

void LayoutXpsFilter::OnFixedPage(const ComPtr<IFixedPage>& pFixedPage)
{
    RequireArgument(pFixedPage, "pFixedPage is null.");
    if (m_documentCounter == 0)
    {
        base::exception::Fail<std::logic_error>("A FixedPage came before any FixedDocument.");
    }
    LoadPrintTicket(kPageScope);
    if (IsBookletMode() && m_pageCounter == 0)
    {
        m_pBookletLayout = std::make_shared<BookletLayout>();
    }
    if (IsBookletMode() && m_pBookletLayout)
    {
        m_bookletMedia = GetMediaSizeEntry();
        m_bookletArea = m_params.GetImageableArea();
        m_bookletBindDirection = m_params.GetBookletBindDirection().GetOptionId();
        m_pBookletLayout->AddPage(pFixedPage);
    }
    else if (IsPosterMode() && m_pPosterDocument)
    {
        m_pPosterDocument->AddPage(pFixedPage.Get());
    }
    else
    {
        PassOnPage(pFixedPage);
    }
    m_pPreviousPage = pFixedPage;
    ++m_pageCounter;
}

void LayoutXpsFilter::PassOnPage(const ComPtr<IFixedPage>& pFixedPage)
{
    const auto update = [&]
    {
        m_pageSequence.Update(m_documentCounter, m_pageCounter, m_params.GetInputBin(), m_params.GetDuplex(),
                              m_params.GetFeedOrientation(), m_params.GetMediaSize(), m_params.GetOrientation());
    };
    update();
    if (m_pageSequence.NeedsBlankPage() && m_pPreviousPage)
    {
        SendBlankPage();
        update();
    }
    if (m_params.GetOutputPDLType().GetOptionId() != ps::OutputPDLTypeSchema::Pclxl)
    {
        const float angle = std::round(m_pageSequence.GetBackSideAngle());
        if (angle != 0.0f)
        {
            base::xps::FixedPageMatrixInserter(pFixedPage.Get(), angle).Convert();
        }
    }
    if (NeedsFeedRotation())
    {
        base::xps::FixedPageMatrixInserter(pFixedPage.Get(), kQuarterTurn).Convert();
    }
    ThrowIfFailed(m_pWriter->SendFixedPage(pFixedPage.Get()));
}

void LayoutXpsFilter::SendBlankPage()
{
    const ComPtr<IFixedPage> blank = base::xps::CreateBlankFixedPage(m_pWriter.Get(), m_pPreviousPage.Get());
    ThrowIfFailed(m_pWriter->SendFixedPage(blank.Get()));
    ++m_pageCounter;
}

void LayoutXpsFilter::LoadPrintTicket(int scope)
{
    // The manager lends the ticket: it stays the manager's.
    IXMLDOMDocument2* pTicket = nullptr;
    ThrowIfFailed(GetPrintTicketManager().GetTicket(scope, &pTicket));
    m_params.Load(pTicket, GetPrintTicketManager());
}

bool LayoutXpsFilter::IsBookletMode() const
{
    return m_params.GetBooklet().GetOptionId() == ps::BookletSchema::ON &&
           m_params.GetDuplex().GetOptionId() == ps::DuplexSchema::TwoSidedLongEdge;
}

bool LayoutXpsFilter::IsPosterMode() const
{
    return m_params.GetPoster().GetOptionId() == ps::PosterSchema::ON &&
           m_params.GetDuplex().GetOptionId() == ps::DuplexSchema::OneSided;
}

bool LayoutXpsFilter::NeedsFeedRotation() const
{
    return m_params.GetFeedOrientation().IsListed(m_params.GetMediaSize().TryGetOptionId(),
                                                  m_params.GetInputBin().GetOptionId());
}

const ps::MediaSize& LayoutXpsFilter::GetMediaSizeEntry()
{
    // A fixed option gives the table's row, whatever size the ticket states; a custom one, of either kind, the
    // ticket's own size. The table holds no size for PSCustomMediaSize, so its sheets would be 0 by 0.
    m_mediaEntry = m_params.GetMediaSize().GetMediaSize();
    return m_mediaEntry;
}

}  // namespace sheetcompose

#include "PageValidateXpsFilter.h"

#include <mutex>

#include "FixedDocValidator.h"
#include "FixedPageValidator.h"
#include "OrientationTurn.h"
#include "exception/Check.h"
#include "xps/printschema/ImageableAreaHandler.h"
#include "xps/printschema/PrintTicketManager.h"

using Microsoft::WRL::ComPtr;

namespace fitguard
{
namespace ps = base::xps::printschema;
using base::exception::RequireArgument;
using base::exception::ThrowIfFailed;

void PageValidateXpsFilter::Run()
{
    GetWriter(m_pWriter.ReleaseAndGetAddressOf());
    XpsDocumentProviderFilterBase::Run();
}

void PageValidateXpsFilter::Finish()
{
    GetPrintTicketManager().Close();
    CloseWriter();
}

void PageValidateXpsFilter::Cleanup()
{
    CloseWriter();
}

void PageValidateXpsFilter::CloseWriter()
{
    // Cleanup may come from another thread while Run still sends; the writer itself stays until the filter
    // goes, and is closed once.
    const std::lock_guard lock(m_closeMutex);
    if (m_pWriter && !m_writerClosed)
    {
        m_writerClosed = true;
        ThrowIfFailed(m_pWriter->CloseSender());
    }
}

void PageValidateXpsFilter::OnXpsDocument(const ComPtr<IXpsDocument>& pXpsDocument)
{
    RequireArgument(pXpsDocument, "pXpsDocument is null.");
    ThrowIfFailed(m_pWriter->SendXpsDocument(pXpsDocument.Get()));
}

void PageValidateXpsFilter::OnFixedDocumentSequence(const ComPtr<IFixedDocumentSequence>& pFixedDocSequence)
{
    RequireArgument(pFixedDocSequence, "pFixedDocSequence is null.");
    LoadPrintTicket(kPTJobScope);
    ThrowIfFailed(m_pWriter->SendFixedDocumentSequence(pFixedDocSequence.Get()));
}

void PageValidateXpsFilter::OnFixedDocument(const ComPtr<IFixedDocument>& pFixedDocument)
{
    RequireArgument(pFixedDocument, "pFixedDoc is null.");
    LoadPrintTicket(kPTDocumentScope);
    if (m_state.outputPaper.GetOptionId() != ps::kSameAsPaperSize)
    {
        FixedDocValidator validator(m_state.mediaSize, m_state.outputPaper, m_pWriter.Get(), pFixedDocument.Get());
        validator.Validate();
    }
    ThrowIfFailed(m_pWriter->SendFixedDocument(pFixedDocument.Get()));
}

void PageValidateXpsFilter::OnFixedPage(const ComPtr<IFixedPage>& pFixedPage)
{
    RequireArgument(pFixedPage, "pFixedPage is null.");
    LoadPrintTicket(kPTPageScope);
    const ps::ImageableAreaInfo pageArea = GetImageableArea(m_state.mediaSize.GetMediaSize());
    ps::ImageableAreaInfo outputArea = pageArea;
    if (m_state.outputPaper.GetOptionId() != ps::kSameAsPaperSize)
    {
        ps::MediaSizeData paper(0, ps::MediaSizeSchema::ISOA4, 210000, 297000);
        paper.SetMediaSize(m_state.outputPaper.GetWidth(), m_state.outputPaper.GetHeight());
        outputArea = GetImageableArea(paper.GetMediaSize());
    }
    base::xps::FixedPageValidator validator(GetPrintTicketManager(), m_pWriter.Get(), pFixedPage.Get(), m_state,
                                            pageArea, outputArea);
    validator.Convert();
    ThrowIfFailed(m_pWriter->SendFixedPage(pFixedPage.Get()));
}

void PageValidateXpsFilter::OnXpsUnknown(const ComPtr<IUnknown>& pUnknown)
{
    RequireArgument(pUnknown, "pUnknown is null.");
    ThrowIfFailed(m_pWriter->SendXpsUnknown(pUnknown.Get()));
}

void PageValidateXpsFilter::LoadPrintTicket(int level)
{
    IXMLDOMDocument2* pTicket = nullptr;
    ThrowIfFailed(GetPrintTicketManager().GetTicket(level, &pTicket));
    m_state.Read(pTicket);
}

ps::ImageableAreaInfo PageValidateXpsFilter::GetImageableArea(const ps::MediaSize& media)
{
    ps::ImageableAreaInfo area;
    ps::ImageableAreaHandler(&GetPrintTicketManager()).GetImageableArea(media, area);
    if (media.id == ps::MediaSizeSchema::ISOC5Envelope || media.id == ps::MediaSizeSchema::OtherMetricFolio)
    {
        const bool landscape = ps::IsLandscape(m_state.orientation);
        area.imageableWidth = landscape ? media.height : media.width;
        area.imageableHeight = landscape ? media.width : media.height;
        area.right = area.imageableWidth - area.left;
        area.bottom = area.imageableHeight - area.top;
    }
    return area;
}

}  // namespace fitguard

#include "FixedPageValidator.h"

#include <cmath>
#include <utility>

#include "FitComputation.h"
#include "OrientationTurn.h"
#include "TicketParts.h"
#include "exception/Check.h"
#include "xps/printschema/MediaSizeTable.h"
#include "xps/printschema/Scope.h"

using Microsoft::WRL::ComPtr;

namespace base::xps
{
namespace ps = printschema;

namespace
{

constexpr float kMicrometresPerInch = 25400.0F;
constexpr float kMarkupUnitsPerInch = 96.0F;
constexpr float kTurnedAngle = 270.0F;
constexpr double kPercent = 100.0;

float ToMarkupUnits(std::int32_t micrometres)
{
    return static_cast<float>(micrometres) / kMicrometresPerInch * kMarkupUnitsPerInch;
}

}  // namespace

FixedPageValidator::FixedPageValidator(ps::PrintTicketManager& manager, IXpsDocumentConsumer* pConsumer,
                                       IFixedPage* pPage, const fitguard::PageValidationState& state,
                                       const ps::ImageableAreaInfo& pageArea, const ps::ImageableAreaInfo& outputArea)
    : m_manager(manager),
      m_pConsumer(pConsumer),
      m_pPage(pPage),
      m_state(state),
      m_pageArea(pageArea),
      m_outputArea(outputArea),
      m_fit(state.outputPaper.GetOptionId() != ps::kSameAsPaperSize),
      m_nominalMedia(ps::ProcessTable<ps::MediaSizeTable>().Find(ps::MediaSizeSchema::ISOA4))
{
    exception::RequireArgument(pConsumer, "pXpsDocuConsumer is null.");
    exception::RequireArgument(pPage, "pPage is null.");
    // A range without limits never sends a page to its media, so it is not looked for.
    if (m_state.printableRange.HasLimit())
    {
        m_nominalMedia = fitguard::FindPrintableMediaSize(m_manager, m_state.printableRange);
    }
    ApplyOrientation();
}

void FixedPageValidator::ApplyOrientation()
{
    ps::MediaSizeData& media = m_state.mediaSize;
    m_savedOption = media.GetOptionId();
    if (!ps::IsLandscape(m_state.orientation))
    {
        m_turned = false;
        return;
    }
    const ps::MediaSize record = media.GetMediaSize();
    media.SetMediaSize(record.height, record.width);
    ps::RotateOrientation(m_state.orientation);
    m_turned = true;
}

void FixedPageValidator::Convert()
{
    bool ticketChanged = false;
    bool markupChanged = false;
    ps::MediaSizeData& media = m_state.mediaSize;

    // The bin feeds the sheet the other way round from the media: the media turns back to the bin's way, and a
    // media of the table takes its own size again, so that only a custom media keeps the turned size.
    if (m_state.inputBin.GetScope() != ps::Scope::None)
    {
        const ps::MediaSize record = media.GetMediaSize();
        const int feed = m_state.inputBin.GetFeedDirection();
        if ((feed == ps::InputBinSchema::LongEdgeFirst && record.width <= record.height) ||
            (feed == ps::InputBinSchema::ShortEdgeFirst && record.width > record.height))
        {
            media.SetMediaSize(record.height, record.width);
            media.SetOptionId(m_savedOption);
            markupChanged = true;
            ticketChanged = true;
        }
    }

    if (m_fit)
    {
        media.SetMediaSize(m_state.outputPaper.GetWidth(), m_state.outputPaper.GetHeight());
        m_scale = fitguard::SmallerRatio(m_outputArea.right - m_outputArea.left, m_pageArea.right - m_pageArea.left,
                                         m_outputArea.bottom - m_outputArea.top, m_pageArea.bottom - m_pageArea.top);
        m_margins = Margins{ToMarkupUnits(m_outputArea.left), ToMarkupUnits(m_outputArea.top),
                            ToMarkupUnits(m_outputArea.right), ToMarkupUnits(m_outputArea.bottom)};
        ticketChanged = true;
    }

    if (IsOutOfRange())
    {
        FitToPrintableRange();
        RewritePageTicket();
    }
    else if (ticketChanged)
    {
        RewritePageTicket();
    }

    if (markupChanged || m_fit)
    {
        FixedPageSaxConvertor::Convert();
    }
}

bool FixedPageValidator::IsOutOfRange() const
{
    const ps::PrintableMediaSizeData& range = m_state.printableRange;
    if (!range.HasLimit())
    {
        return false;
    }
    const ps::MediaSize record = m_state.mediaSize.GetMediaSize();
    return !range.Contains(record.width, record.height);
}

void FixedPageValidator::FitToPrintableRange()
{
    ps::MediaSizeData& media = m_state.mediaSize;
    ps::ScalingData& scaling = m_state.scaling;
    if (scaling.GetOptionId() == ps::ScalingSchema::FitApplicationMediaSizeToPageMediaSize)
    {
        const fitguard::FitTransform fit =
            fitguard::ComputeFitTransform(m_manager, media.GetMediaSize(), m_nominalMedia);
        scaling.SetOptionId(ps::ScalingSchema::Custom);
        scaling.SetOffset(fit.offsetX, fit.offsetY);
        const auto percent = static_cast<int>(std::lround(static_cast<double>(fit.scale) * kPercent));
        scaling.SetScale(percent, percent);
    }
    // A custom nominal media has no size in the table: it keeps its own.
    media.SetFeatureId(0);
    media.SetOptionId(m_nominalMedia.id);
    if (!ps::IsFixedMediaSizeId(m_nominalMedia.id))
    {
        media.SetMediaSize(m_nominalMedia.width, m_nominalMedia.height);
    }
}

void FixedPageValidator::RewritePageTicket()
{
    ComPtr<IPartPrintTicket> pOldTicket;
    const HRESULT got = m_pPage->GetPrintTicket(pOldTicket.ReleaseAndGetAddressOf());
    fitguard::PartTicket ticket = fitguard::ReadPartTicket(got, pOldTicket.Get());
    if (ticket.part)
    {
        // The old ticket may be shared with other pages; only this page lets it go.
        exception::ThrowIfFailed(m_pPage->DeleteResource(ticket.name.c_str()));
    }
    m_state.mediaSize.WriteToScope(ticket.document.Get(), ps::Scope::Page);
    m_state.orientation.WriteToScope(ticket.document.Get(), ps::Scope::Page);
    m_state.scaling.WriteToScope(ticket.document.Get(), ps::Scope::Page);
    const ComPtr<IPartPrintTicket> pNewTicket =
        fitguard::WriteTicketPart(m_pConsumer, ticket.name, ticket.document.Get());
    exception::ThrowIfFailed(m_pPage->SetPrintTicket(pNewTicket.Get()));
}

ComPtr<IPrintReadStream> FixedPageValidator::GetReadStream()
{
    ComPtr<IPrintReadStream> pStream;
    exception::ThrowIfFailed(m_pPage->GetStream(pStream.ReleaseAndGetAddressOf()));
    return pStream;
}

ComPtr<IPrintWriteStream> FixedPageValidator::GetWriteStream()
{
    ComPtr<IPrintWriteStream> pStream;
    exception::ThrowIfFailed(m_pPage->GetWriteStream(pStream.ReleaseAndGetAddressOf()));
    return pStream;
}

ComPtr<ISAXContentHandler> FixedPageValidator::CreateHandler(std::ostream* pOutStream)
{
    ComPtr<ISAXContentHandler> pHandler;
    pHandler.Attach(new PageLayoutSaxHandler(pOutStream, m_turned ? kTurnedAngle : 0.0F, m_scale, m_fit, m_margins));
    return pHandler;
}

}  // namespace base::xps

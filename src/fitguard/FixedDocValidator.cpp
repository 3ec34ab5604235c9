/*
 * Puts the output paper's size into a fixed document's print ticket. The size goes into the media
 * data first; the document's ticket is then read, changed at document scope, written to a new part
 * and set on the document.
 */
#include "FixedDocValidator.h"

#include "TicketParts.h"
#include "exception/Check.h"
#include "xps/printschema/Scope.h"

#include <utility>

using Microsoft::WRL::ComPtr;

namespace fitguard
{

FixedDocValidator::FixedDocValidator(base::xps::printschema::MediaSizeData mediaSize,
                                     base::xps::printschema::OutputPaperData outputPaper,
                                     IXpsDocumentConsumer* pConsumer, IFixedDocument* pDocument)
    : m_mediaSize(std::move(mediaSize)),
      m_outputPaper(std::move(outputPaper)),
      m_pConsumer(pConsumer),
      m_pDocument(pDocument)
{
    base::exception::RequireArgument(pConsumer, "pXpsDocuConsumer is null.");
    base::exception::RequireArgument(pDocument, "pDocSequence is null.");
}

void FixedDocValidator::Validate()
{
    // Must come before the rewrite, which writes whatever size the media data holds at that
    // moment.
    m_mediaSize.SetMediaSize(m_outputPaper.GetWidth(), m_outputPaper.GetHeight());
    RewriteTicket();
}

void FixedDocValidator::RewriteTicket()
{
    ComPtr<IPartPrintTicket> pOldTicket;
    // A failure is not raised here: the result goes to ReadPartTicket together with the pointer.
    const HRESULT got = m_pDocument->GetPrintTicket(pOldTicket.ReleaseAndGetAddressOf());
    const PartTicket ticket = ReadPartTicket(got, pOldTicket.Get());
    m_mediaSize.WriteToScope(ticket.document.Get(), base::xps::printschema::Scope::Document);
    const ComPtr<IPartPrintTicket> pNewTicket = WriteTicketPart(m_pConsumer, ticket.name, ticket.document.Get());
    // The document gets its new ticket only here, after the part has been written, and a refusal
    // is raised as an error.
    base::exception::ThrowIfFailed(m_pDocument->SetPrintTicket(pNewTicket.Get()));
}

}  // namespace fitguard

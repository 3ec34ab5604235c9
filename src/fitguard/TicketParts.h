// The print-ticket parts that the page validation writes: a part's ticket read as a DOM, changed, and written
// into a new part whose name is "pagevalidator_N_" and the old part's leaf, in the old part's folder.
#pragma once

#include <string>

#include <filterpipeline.h>
#include <msxml6.h>
#include <wrl/client.h>

namespace fitguard
{

// A part's own ticket as a document, and the name of its part: ".xml" (no folder) for a part without a ticket,
// which gets the empty ticket.
struct PartTicket
{
    Microsoft::WRL::ComPtr<IXMLDOMDocument2> document;
    std::wstring name;
    // The part the ticket came from; null for the empty ticket.
    Microsoft::WRL::ComPtr<IPartPrintTicket> part;
};

// The answer of a part's GetPrintTicket as a document. "Not found", or a null ticket, gives the empty ticket; any
// other failure is an HresultError: a ticket that cannot be read must not be taken for one that is not there.
PartTicket ReadPartTicket(HRESULT gotTicket, IPartPrintTicket* pTicket);

// Writes the document into a new ticket part named after the old one; HresultError for every failure, also for
// a ticket that was not written in full.
Microsoft::WRL::ComPtr<IPartPrintTicket> WriteTicketPart(IXpsDocumentConsumer* pConsumer, const std::wstring& oldName,
                                                         IXMLDOMDocument2* pDocument);

// "folder/pagevalidator_N_leaf" with N from the process-wide ticket counter (1 first).
std::wstring NewTicketPartName(const std::wstring& oldName);

// Declares on the ticket's root the prefixes that written features need (XML Schema, its instances and the
// public keywords) where the ticket lacks them: a part's own ticket may hold only what it sets.
void DeclareSchemaPrefixes(IXMLDOMDocument2* pDocument);

// A new document loaded from the stream. A null stream is a logged std::invalid_argument "pReader is null.".
Microsoft::WRL::ComPtr<IXMLDOMDocument2> LoadTicketDom(IPrintReadStream* pReader);
// Saves the document into the stream. Null arguments are logged std::invalid_argument "pDOMDocument is null." and
// "pWriter is null.".
void SaveTicketDom(IXMLDOMDocument2* pDOMDocument, IPrintWriteStream* pWriter);

// A ticket with no features: an empty PrintTicket element declaring the four schema prefixes.
extern const wchar_t kEmptyPrintTicket[];

}  // namespace fitguard

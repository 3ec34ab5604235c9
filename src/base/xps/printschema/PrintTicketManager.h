#pragma once

#include <filterpipeline.h>
#include <msxml6.h>
#include <wrl/client.h>

namespace base::xps::printschema
{

// The chain of effective print tickets of one filter and one job: the user's default ticket (the base), and the
// merged tickets of the current job (level 2), document (1) and page (0), as the Print Ticket API numbers its
// scopes. A part's ticket is merged onto its parent level by the Print Ticket API, as the printing user; then
// the structural merge puts back what the API left out, first of the part's ticket, then of the complement (the
// driver's default ticket). A part without a ticket takes a copy of its parent level plus the complement's
// missing elements. A level that changes drops the levels below it, so that they are rebuilt from it.
//
// Operations report through HRESULTs: E_POINTER for null arguments, E_INVALIDARG for a bad level or printer name,
// E_PENDING without a base ticket or an open provider, E_FAIL for a ticket that does not parse. Tickets handed out
// are borrowed: valid until the manager replaces or drops that level.
class PrintTicketManager
{
public:
    PrintTicketManager();
    PrintTicketManager(const PrintTicketManager&) = delete;
    PrintTicketManager& operator=(const PrintTicketManager&) = delete;
    virtual ~PrintTicketManager();

    // Opens the Print Ticket API provider of the printer as the user of token (which the manager does not own)
    // and loads the user's ticket as the base, dropping every level.
    virtual HRESULT Open(IPrintReadStream* userTicket, BSTR printerName, HANDLE userToken);
    // Closes the provider; the tickets stay.
    virtual void Close();
    // A copy of the document becomes the base; the levels stay as they are.
    virtual HRESULT SetBaseTicket(IXMLDOMDocument2* ticket);
    // Rebuilds the level (and the ones below it) and merges delta onto it, if given.
    virtual HRESULT MergeDelta(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement);
    virtual HRESULT MergePageTicket(IFixedPage* page, IXMLDOMDocument2* complement);
    virtual HRESULT MergeDocumentTicket(IFixedDocument* document, IXMLDOMDocument2* complement);
    virtual HRESULT MergeJobTicket(IFixedDocumentSequence* sequence, IXMLDOMDocument2* complement);
    // Possibly null.
    virtual HRESULT GetBaseTicket(IXMLDOMDocument2** ticket);
    // The effective ticket of a level, building missing levels as copies of their parents. E_FAIL for a level
    // outside 0 to 2.
    virtual HRESULT GetTicket(int level, IXMLDOMDocument2** ticket);
    // The printer's capabilities for the ticket; the caller owns the document it receives.
    virtual HRESULT GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities);

    // A new document loaded from the stream (rewound first). A ticket that does not parse is logged with its
    // parse error and gives E_FAIL.
    HRESULT LoadTicket(IStream* stream, IXMLDOMDocument2** ticket);
    // A new document holding the source's markup. *copy must be null.
    HRESULT CopyTicket(IXMLDOMDocument2* source, IXMLDOMDocument2** copy);

private:
    using Document = Microsoft::WRL::ComPtr<IXMLDOMDocument2>;

    HRESULT LoadBaseTicket(IStream* stream);
    HRESULT MergePartTicket(int level, IPartPrintTicket* ticketPart, IXMLDOMDocument2* complement);
    // The level without a ticket of its own: a copy of its parent with the complement added.
    HRESULT InheritLevel(int level, IXMLDOMDocument2* complement);
    // The merge of one part's ticket, or the level above when the part has none; Part is a sequence, a document or
    // a page.
    template <class Part>
    HRESULT MergeTicketOf(int level, Part* part, IXMLDOMDocument2* complement);
    HRESULT MergeAndLog(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement);
    HRESULT MergeAndValidate(int level, IXMLDOMDocument2* delta, IXMLDOMDocument2* base, IXMLDOMDocument2** result);
    HRESULT EnsureTickets(int level);
    void ResetTickets(int level);
    // The levels below level (for 0: none).
    void ResetTicketsBelow(int level);
    Document* LevelTicket(int level);

    Document m_pBase;
    Document m_pJob;
    Document m_pDocument;
    Document m_pPage;
    HANDLE m_provider = nullptr;
    HANDLE m_userToken;
};

}  // namespace base::xps::printschema

// The Print Ticket API: a provider per printer, which merges a delta ticket onto a base ticket and validates the
// result, and which answers the print capabilities that a ticket implies.
//
// Streams carry Print Schema documents as XML (UTF-8 or UTF-16; a DTD is refused and nothing is fetched). Input
// streams are read from their start to their end; results are written at the current position of the stream the
// caller gives, as one UTF-8 document, followed by one Commit.
//
// A provider belongs to the user that the opening thread acted for (see SetThreadToken): a call on its handle made
// while acting for another user fails with E_ACCESSDENIED. Closing is also allowed to the process itself.
#pragma once

#include "objbase.h"

using HPTPROVIDER = HANDLE;

enum EPrintTicketScope
{
    kPTPageScope = 0,
    kPTDocumentScope = 1,
    kPTJobScope = 2,
};

// Successful merges: nothing of the result had to be changed to satisfy the printer.
constexpr HRESULT S_PT_NO_CONFLICT = MakeHresult(0x00040001);
constexpr HRESULT S_PT_CONFLICT_RESOLVED = MakeHresult(0x00040002);

// A base ticket, or the ticket that capabilities are asked for, that does not parse or is not a Print Schema ticket.
constexpr HRESULT E_PRINTTICKET_FORMAT = MakeHresult(0x80040266);
// Print capabilities that do not parse or are not a Print Schema capabilities document.
constexpr HRESULT E_PRINTCAPABILITIES_FORMAT = MakeHresult(0x80040267);
// A delta ticket that does not parse or is not a Print Schema ticket.
constexpr HRESULT E_DELTA_PRINTTICKET_FORMAT = MakeHresult(0x80040268);

extern "C"
{
    // Opens a provider for the printer. dwVersion is the Print Schema version the caller speaks, which must be 1.
    // E_INVALIDARG for an empty printer name or another version, E_POINTER for a null phProvider.
    HRESULT WINAPI PTOpenProvider(LPCWSTR pszPrinterName, DWORD dwVersion, HPTPROVIDER* phProvider);
    // The same, for a caller that speaks versions up to dwMaxVersion and prefers dwPrefVersion; *pUsedVersion
    // receives the version the provider will speak (1).
    HRESULT WINAPI PTOpenProviderEx(LPCWSTR pszPrinterName, DWORD dwMaxVersion, DWORD dwPrefVersion,
                                    HPTPROVIDER* phProvider, DWORD* pUsedVersion);
    // E_HANDLE for a handle that is not open.
    HRESULT WINAPI PTCloseProvider(HPTPROVIDER hProvider);

    // Writes to pResultTicket the base ticket with the delta's settings laid over it for the given scope, and returns
    // S_PT_NO_CONFLICT. Each top-level entry of the delta (Feature, ParameterInit, Property) replaces the entry of
    // the same name, and also the base's entries that set the same thing at another scope (a DocumentDuplex
    // displaces JobDuplexAllDocumentsContiguously; likewise collation, input and output bin, media type, N-up,
    // stapling, hole punching and binding). Delta entries of a wider scope than asked are ignored: the result
    // keeps the base's. The scope of an entry is in its name (Job..., Document..., Page...); a name without one
    // is of page scope. A null delta gives the base. The result is then validated against the printer: an entry of a
    // namespace that the printer does not know is dropped (it knows the Print Schema's and its driver's, the one
    // that the driver's own tickets bind to the prefix its INI names, [Config] Ns), the driver's namespace is
    // written under that prefix whatever prefixes the tickets used, and copies are brought into the range the
    // capabilities state. S_PT_CONFLICT_RESOLVED instead of S_PT_NO_CONFLICT tells that validation changed the
    // ticket. A printer that the spooler does not know keeps every namespace.
    // Failures: E_POINTER (null base or result), E_INVALIDARG (scope), E_HANDLE, E_ACCESSDENIED,
    // E_PRINTTICKET_FORMAT (base), E_DELTA_PRINTTICKET_FORMAT (delta), or the streams' own HRESULTs. On failure
    // *pbstrErrorMessage (when the pointer is given) receives a text that says why, which the caller frees with
    // SysFreeString; on success it is null.
    HRESULT WINAPI PTMergeAndValidatePrintTicket(HPTPROVIDER hProvider, IStream* pBaseTicket, IStream* pDeltaTicket,
                                                 EPrintTicketScope scope, IStream* pResultTicket,
                                                 BSTR* pbstrErrorMessage);

    // Writes to pCapabilities the print capabilities under the ticket: a psf:PrintCapabilities document in the
    // ticket's own prefixes that offers the ticket's media as the option of PageMediaSize (with its scored width
    // and height), the ticket's PageOrientation option, and PageImageableSize: the media (width and height
    // exchanged for a landscape orientation) with 4233 micrometres of margin on every side. A ticket that
    // states no media width and height gets no PageImageableSize. The copies that the printer takes, 1 to 999, are
    // stated as the ParameterDefs of JobCopiesAllDocuments, DocumentCopiesAllPages and PageCopies. Failures as for
    // the merge; E_POINTER for a null ticket.
    HRESULT WINAPI PTGetPrintCapabilities(HPTPROVIDER hProvider, IStream* pPrintTicket, IStream* pCapabilities,
                                          BSTR* pbstrErrorMessage);

    // Frees a block that this API handed out. No function here hands out blocks (error messages are BSTRs), so
    // only a null pointer succeeds; any other is E_INVALIDARG.
    HRESULT WINAPI PTReleaseMemory(void* pBuffer);
}

#pragma once

#include <memory>

#include <filterpipeline.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "xps/filterpipeline/XpsFilterBase.h"
#include "xps/printschema/PrintTicketManager.h"

namespace base::xps::filterpipeline
{

// The base of every filter that reads the job as XPS parts. Its Run is the part loop: each part's kind is told by
// asking for IXpsDocument, IFixedDocumentSequence, IFixedDocument and IFixedPage in that order; the ticket of a
// sequence, document or page is merged into the print-ticket manager's level (the driver's default ticket as the
// complement) before the hook for that kind runs, so GetTicket of level 2, 1 or 0 already gives the part's
// effective ticket there. Other parts go to OnXpsUnknown. Hooks report failure by throwing; a hook that keeps a
// part adds its own reference. Filters with loops of their own call InitializePrintTicketManager and
// LoadDefaultPrintTicket themselves and keep the same order.
class XpsDocumentProviderFilterBase : public XpsFilterBase
{
public:
    XpsDocumentProviderFilterBase();
    ~XpsDocumentProviderFilterBase() override;

    // The filter's manager, owned by the base.
    printschema::PrintTicketManager& GetPrintTicketManager() { return *m_pPrintTicketManager; }

protected:
    void Run() override;
    // Closes the manager's provider.
    void Finish() override;
    void Cleanup() override {}

    virtual void OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown) = 0;
    virtual void OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage) = 0;
    virtual void OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDocument) = 0;
    virtual void OnFixedDocumentSequence(
        const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocumentSequence) = 0;
    virtual void OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument) = 0;

    // Opens the manager from the pipeline properties "PerUserPrintTicket", "PrinterName" and
    // "UserSecurityToken". Failures throw HresultError.
    void InitializePrintTicketManager();
    // Whether the page is one the layout filter made blank: its URI contains "/BlankPage_page_".
    bool IsBlankPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage);

    std::shared_ptr<printschema::PrintTicketManager> m_pPrintTicketManager;
    Microsoft::WRL::ComPtr<IXpsDocumentProvider> m_pReader;
};

}  // namespace base::xps::filterpipeline

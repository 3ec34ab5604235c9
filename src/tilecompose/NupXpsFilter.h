#pragma once

#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "NupDocument.h"
#include "PrintTicketParams.h"
#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "xps/printschema/MediaSize.h"

namespace tilecompose
{

// The N-up filter. The XPS document, sequences, documents and unknown parts go on unchanged; the pages of each
// FixedDocument are composed onto sheets of the document's media, N pages a sheet as the document's ticket
// says, each page turned, scaled and moved into its cell, with an optional border. With one page per sheet the
// pages go on unchanged. Every sheet follows the FixedDocument whose pages it holds.
class NupXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
public:
    NupXpsFilter();
    ~NupXpsFilter() override;

protected:
    void Run() override;
    // Closes the ticket manager, then ends and sends the open sheet and closes the writer; a failure of either
    // fails the run. After a failed run it sends nothing and leaves the writer to Cleanup (AbandonJob).
    void Finish() override;
    // Closes the writer, once more after a whole job.
    void Cleanup() override;

    void OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown) override;
    void OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage) override;
    void OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDoc) override;
    void OnFixedDocumentSequence(const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocSequence) override;
    void OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument) override;

private:
    // Print-ticket levels as the manager numbers them.
    static constexpr int kPageScope = 0;
    static constexpr int kDocumentScope = 1;
    static constexpr int kJobScope = 2;

    void LoadPrintTicket(int scope);
    void CloseTicketManager();
    // After a failed run: the open sheet is dropped unsent, the ticket manager closed, the writer left open.
    void AbandonJob();
    // The media record rewritten from the ticket's media: the table's row, or the ticket's own custom size.
    const base::xps::printschema::MediaSize* GetMediaSizeEntry();
    // Ends the current composer (its open sheet is sent) and forgets it.
    void EndDocument();
    // EndDocument, then the writer is closed.
    void CloseDocument();

    base::utility::ModuleLock m_moduleLock;
    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    PrintTicketParams m_params;
    std::shared_ptr<INupDocument> m_pDocument;
    base::xps::printschema::MediaSize m_media;
    bool m_runFailed = false;
};

}  // namespace tilecompose

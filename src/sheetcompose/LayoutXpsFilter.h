#pragma once

#include <cstdint>
#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "BookletLayout.h"
#include "PageSequenceState.h"
#include "PosterDocument.h"
#include "PrintTicketParams.h"
#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "xps/printschema/MediaSize.h"

namespace sheetcompose
{

// The booklet and poster filter. Each page goes one of three ways, by its merged ticket:
//   - booklet (JobBooklet on, duplex on the long edge): every such page of the job is collected, and once the job
//     has been read they are imposed two to a sheet side in booklet order; the sides follow every other part;
//   - poster (JobPoster on, one-sided, under a document that asked for a poster): the page is cut into tiles,
//     each sent at once as a page of its own in the page's place;
//   - otherwise the page is passed on, after a blank page wherever duplex printing needs a new sheet, turned
//     round on back sides that the printer would print upside down, and turned a quarter where the tray feeds its
//     media the other way.
// A page whose ticket asks for a booklet or a poster that was not set up (a booklet that did not start with the
// job's first page, a poster page under a document that asked for none) is passed on as in the third way.
class LayoutXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
protected:
    void Run() override;
    // Imposes the collected booklet, ends a duplex job on a full sheet, and closes the writer; after a failure it
    // sends nothing and leaves the writer to Cleanup.
    void Finish() override;
    void Cleanup() override;

    void OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown) override;
    void OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage) override;
    void OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDocument) override;
    void OnFixedDocumentSequence(const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocumentSequence) override;
    void OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument) override;

private:
    // The merged ticket of a level (2 job, 1 document, 0 page) into the parameters.
    void LoadPrintTicket(int scope);
    bool IsBookletMode() const;
    bool IsPosterMode() const;
    bool NeedsFeedRotation() const;
    // The media of the loaded ticket: the table's entry, or the ticket's own size for a custom media.
    const base::xps::printschema::MediaSize& GetMediaSizeEntry();
    void PassOnPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage);
    void SendBlankPage();
    void ImposeBooklet();
    void CloseWriter();

    base::utility::ModuleLock m_moduleLock;
    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    Microsoft::WRL::ComPtr<IFixedPage> m_pPreviousPage;
    std::shared_ptr<PosterDocument> m_pPosterDocument;
    PrintTicketParams m_params;
    PageSequenceState m_pageSequence;
    std::shared_ptr<BookletLayout> m_pBookletLayout;
    base::xps::printschema::MediaSize m_mediaEntry{};
    // The sheet of the booklet as its last page's ticket stated it.
    base::xps::printschema::MediaSize m_bookletMedia{};
    base::xps::printschema::ImageableAreaInfo m_bookletArea;
    int m_bookletBindDirection = 0;
    std::int32_t m_documentCounter = 0;
    // Pages received and blank pages inserted; never reset.
    std::int32_t m_pageCounter = 0;
    // The job was read to its end: only then is a booklet imposed.
    bool m_jobRead = false;
};

}  // namespace sheetcompose

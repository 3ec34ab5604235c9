// The page validation filter: passes every part of the job on in the order received, and on the way fits each
// document and page to the output paper and to the range of printable media sizes that the tickets declare.
#pragma once

#include <mutex>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "PageValidationState.h"
#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"

namespace fitguard
{

class PageValidateXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
protected:
    void Run() override;
    void Finish() override;
    void Cleanup() override;

    void OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown) override;
    void OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage) override;
    void OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDocument) override;
    void OnFixedDocumentSequence(const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocSequence) override;
    void OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument) override;

private:
    // Reads the level's merged ticket (2 job, 1 document, 0 page) into the accessors; a feature the ticket lacks
    // keeps what an earlier ticket, or the start, set.
    void LoadPrintTicket(int level);
    // The imageable area of the media under the current page ticket. Two envelopes the capabilities do not
    // describe take their own size, turned with the orientation, with the origin's margins on the far sides.
    base::xps::printschema::ImageableAreaInfo GetImageableArea(const base::xps::printschema::MediaSize& media);
    void CloseWriter();

    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    std::mutex m_closeMutex;
    bool m_writerClosed = false;
    PageValidationState m_state;
    base::utility::ModuleLock m_moduleLock;
};

}  // namespace fitguard

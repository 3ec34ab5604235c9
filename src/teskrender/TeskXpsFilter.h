#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "FilterLiveness.h"
#include "PrintTicketParams.h"
#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"

namespace teskrender
{

class RasterFilterManager;
class XpsToRasterFilter;

// The raster output filter: every FixedDocument becomes one PJL job carrying one TESK document, every FixedPage
// one rasterised, colour-converted and compressed TESK page, all written to the pipeline's write stream. With
// collated copies the pages are held back and replayed once per copy at the end of the job, and the PJL headers
// then ask the printer for a single copy; uncollated copies are left to the printer.
//
// Pages are rasterised by the XPS rasterization service of the pipeline. A pipeline without it would need the
// driver's rasteriser program, which this filter does not drive: such a job fails at once with a clear error.
class TeskXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
public:
    static constexpr wchar_t kRasterizationFactoryProperty[] = L"MS_IXpsRasterizationFactory";

    TeskXpsFilter();
    ~TeskXpsFilter() override;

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
    // Print-ticket levels as the manager numbers them.
    static constexpr int kPageScope = 0;
    static constexpr int kDocumentScope = 1;
    static constexpr int kJobScope = 2;

    // Whether the pipeline offers the rasterization service.
    bool IsRasterizationServiceUsable();
    // Loads the merged ticket of the level into the parameters and brings every stage setting to it.
    void ApplyPrintTicket(int scope);
    // Whether the next page is held back for collated copies.
    bool HoldsPagesBack() const { return m_collate == 1 && m_copies > 1; }
    // Replays the kept pages once per copy, at least once, into the current document.
    void ReplayKeptPages();
    // Ends the current document (TESK end, PJL footer) once and checks that every byte reached the writer.
    void EndCurrentDocument();
    // The end of the job: EndCurrentDocument, then the writer is closed.
    void EndDocument();

    base::utility::ModuleLock m_moduleLock;
    Microsoft::WRL::ComPtr<IPrintWriteStream> m_pWriter;
    Microsoft::WRL::ComPtr<FilterLiveness> m_pLiveness;
    std::shared_ptr<RasterFilterManager> m_pManager;
    XpsToRasterFilter* m_pXpsToRasterFilter = nullptr;  // the current chain's source, owned by the manager
    PrintTicketParams m_params;
    std::uint32_t m_collate = 0;  // 1 once a ticket asked for collated copies; never cleared
    std::int32_t m_copies = 1;
    std::uint32_t m_pageIndex = 0;   // pages sent to a chain in the whole job, replayed copies included
    bool m_documentInColour = true;  // the colour mode of the current document's PJL header
    bool m_documentStarted = false;
    bool m_documentEnded = false;
    std::list<Microsoft::WRL::ComPtr<IFixedPage>> m_keptPages;
};

}  // namespace teskrender

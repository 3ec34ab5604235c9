#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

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
class XpsToRasterFilterCom;

// The raster output filter: every FixedDocument becomes one PJL job carrying one TESK document, every FixedPage
// one rasterised, colour-converted and compressed TESK page, all written to the pipeline's write stream. With
// collated copies the pages are held back and replayed once per copy at the end of the job, and the PJL headers
// then ask the printer for a single copy; uncollated copies are left to the printer.
//
// The mode is chosen once, at creation, from the versions of Windows and of the rasterization service's library:
// in service mode the pipeline's XPS rasterization service draws each page; in fallback mode the driver's
// rasteriser program draws each page of the spooled copy of the job (which the spool logging filter, earlier in
// the pipeline, publishes) into a BMP file, which is read back and sent down the same chain.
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

    // Whether the pipeline offers the rasterization service, which service mode needs.
    bool PipelineOffersRasterizationService();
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

    // Fallback mode. The spool file and the BMP file from the pipeline property "ZQ_TemporaryXpsFilename".
    void FillTempFilename();
    // Has the rasteriser program draw page spoolPageIndex of the spool file into the BMP file. The BMP file of the
    // page before is deleted first, so that a program that writes nothing fails the page.
    void RunXpsToRaster(std::uint32_t spoolPageIndex);
    // Deletes the BMP file and, when the driver keeps no spool copies, the spool file; failures are ignored.
    void RemoveTempFiles();
    void PrintThroughRasterProgram(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage);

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

    const bool m_serviceMode;
    XpsToRasterFilterCom* m_pXpsToRasterFilterCom = nullptr;  // the current chain's source in fallback mode
    std::wstring m_rasterProgramPath;
    std::wstring m_tempFolder;  // the job's private folder of the page BMP, once made
    std::wstring m_tempBmpPath;
    std::wstring m_tempXpsPath;
    // Where each page lies in the spool file, which holds the job's pages in the order they arrive here: a page
    // replayed for collated copies is drawn from its own place.
    std::uint32_t m_spoolPagesSeen = 0;
    std::uint32_t m_spoolPageIndex = 0;  // of the page being printed as it arrives
    std::map<const IFixedPage*, std::uint32_t> m_keptSpoolPageIndex;
};

}  // namespace teskrender

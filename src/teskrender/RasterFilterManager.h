#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "FilterLiveness.h"
#include "RasterFilterConfigManager.h"
#include "rasterfilter/ICompressConfiguration.h"
#include "rasterfilter/IRasterFilter.h"

namespace base::print
{
class JobInfo;
}

namespace base::utility
{
class DriverInfo;
}

namespace teskrender
{

class PrintTicketParams;
class XpsToRasterFilter;
class XpsToRasterFilterCom;

// The compression stage for the configured compress type and line alignment: JBIG for type 5, the line codec
// with line markers for type 2, the plain line codec for any other; aligning variants where the alignment is not
// 0. The next stage is borrowed. A line-codec stage calls checkpoint while it re-codes a page.
std::shared_ptr<rasterfilter::IRasterFilter> CreateCompressRasterFilter(
    rasterfilter::IRasterFilter* pNext, const base::imaging::ICompressConfiguration& configuration,
    const std::function<void()>& checkpoint = {});

// Owns the stage settings for the whole job and the stages of the current chain, one chain per FixedDocument.
// Data flows: raster source, copy stage, colour stage, compression stage, PJL stage, TESK stage, output stream.
// The stages hold plain pointers to one another and into the settings; a new chain replaces every stage, and the
// members are released output stream first, so no stage may touch its neighbours in its destructor.
class RasterFilterManager
{
public:
    RasterFilterManager();
    RasterFilterManager(const RasterFilterManager&) = delete;
    RasterFilterManager& operator=(const RasterFilterManager&) = delete;
    ~RasterFilterManager();

    // Brings every stage setting to the ticket parameters; exceptions of the settings pass unchanged.
    void Configure(const base::utility::DriverInfo& driverInfo, const base::print::JobInfo& jobInfo,
                   const PrintTicketParams& params);

    // A new chain over the writer, headed by a service-mode raster source, which stays owned here.
    XpsToRasterFilter* CreateXpsToRasterFilter(const Microsoft::WRL::ComPtr<IPrintPipelinePropertyBag>& pPropertyBag,
                                               const Microsoft::WRL::ComPtr<IPrintWriteStream>& pWriter,
                                               FilterLiveness& liveness);

    // The same chain headed by the fallback-mode raster source, which feeds the rasteriser program's bitmaps.
    XpsToRasterFilterCom* CreateXpsToRasterFilterCom(const Microsoft::WRL::ComPtr<IPrintWriteStream>& pWriter,
                                                     FilterLiveness& liveness);

    // The stages from the copy stage to the output stream over the writer, replacing the previous chain's;
    // answers the copy stage, the one a raster source calls. Public so that a chain can be driven without a
    // raster source. Once the liveness is stopped, a page being re-coded fails with PRINT_E_CANCELED.
    rasterfilter::IRasterFilter* CreateStages(const Microsoft::WRL::ComPtr<IPrintWriteStream>& pWriter,
                                              FilterLiveness& liveness);

    RasterFilterConfigManager& GetConfigManager() { return *m_pConfigManager; }
    // False once a write of the current chain's output stream failed; every later write fails too.
    bool IsOutputGood() const { return !m_pOutputStream || m_pOutputStream->good(); }

private:
    std::shared_ptr<rasterfilter::IRasterFilter> m_pTeskRasterFilter;
    std::shared_ptr<rasterfilter::IRasterFilter> m_pPjlRasterFilter;
    std::shared_ptr<rasterfilter::IRasterFilter> m_pCompressRasterFilter;
    std::shared_ptr<rasterfilter::IRasterFilter> m_pDlutRasterFilter;
    std::shared_ptr<rasterfilter::IRasterFilter> m_pCopyRasterFilter;
    std::shared_ptr<RasterFilterConfigManager> m_pConfigManager;
    std::shared_ptr<XpsToRasterFilter> m_pXpsToRasterFilter;
    std::shared_ptr<XpsToRasterFilterCom> m_pXpsToRasterFilterCom;
    std::shared_ptr<std::ostream> m_pOutputStream;
};

}  // namespace teskrender

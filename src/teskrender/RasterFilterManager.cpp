/*
 * Builds the chain of raster stages from its end to its head, because each stage's constructor
 * takes a plain pointer to the stage after it. CreateStages makes everything from the output
 * stream up to the copy stage, and the two methods that create a raster source put it in front.
 * Configure has to run before a chain is built: the compression stage is chosen from the settings
 * at that moment, whereas the TESK, PJL and colour stages keep pointers to theirs. Building a
 * chain destroys the previous one, so stage pointers handed out earlier must be dropped first.
 */
#include "RasterFilterManager.h"

#include "CompressConfiguration.h"
#include "PrintTicketParams.h"
#include "XpsToRasterFilter.h"
#include "XpsToRasterFilterCom.h"
#include "exception/Check.h"
#include "io/OutPrintStreamBase.h"
#include "rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "rasterfilter/Alla5chAligneRasterFilter.h"
#include "rasterfilter/Alla5chRasterFilter.h"
#include "rasterfilter/CopyRasterFilter.h"
#include "rasterfilter/DlutRasterFilter.h"
#include "rasterfilter/JbigAligneRasterFilter.h"
#include "rasterfilter/JbigRasterFilter.h"
#include "rasterfilter/PjlRasterFilter.h"
#include "rasterfilter/TeskRasterFilter.h"

namespace teskrender
{

using Microsoft::WRL::ComPtr;
namespace rf = rasterfilter;

// Type, threshold and alignment are read once, so a later change of the settings shows only in the
// next chain. Type 5 with alignment 0 gives the plain JBIG stage; a type that is neither 2 nor 5,
// with alignment 4, gives the aligning line codec.
std::shared_ptr<rf::IRasterFilter> CreateCompressRasterFilter(
    rf::IRasterFilter* pNext, const base::imaging::ICompressConfiguration& configuration,
    const std::function<void()>& checkpoint)
{
    const std::uint32_t compressType = configuration.GetCompressType();
    const std::uint32_t threshold = configuration.GetThreshold();
    const std::uint16_t alignementBytes = configuration.GetAlignementBytes();
    // JBIG stages take neither the threshold nor the checkpoint, so this branch returns before
    // either is used.
    if (compressType == CompressConfiguration::kJbig)
    {
        if (alignementBytes != 0)
        {
            return std::make_shared<rf::JbigAligneRasterFilter>(pNext, alignementBytes);
        }
        return std::make_shared<rf::JbigRasterFilter>(pNext);
    }
    // Held as the line codec's base type, not as IRasterFilter, so that one SetCheckpoint call
    // below serves all three variants.
    std::shared_ptr<rf::Alla5chRasterFilter> stage;
    if (compressType == CompressConfiguration::kLineCodecWithMarkers)
    {
        // The marker stage refuses an alignment of 0 itself.
        stage = std::make_shared<rf::Alla5chAddMarkerRasterFilter>(pNext, threshold, alignementBytes);
    }
    else if (alignementBytes != 0)
    {
        stage = std::make_shared<rf::Alla5chAligneRasterFilter>(pNext, threshold, alignementBytes);
    }
    else
    {
        stage = std::make_shared<rf::Alla5chRasterFilter>(pNext, threshold);
    }
    stage->SetCheckpoint(checkpoint);
    return stage;
}

RasterFilterManager::RasterFilterManager() : m_pConfigManager(std::make_shared<RasterFilterConfigManager>()) {}

// Left to reverse declaration order, the settings would be released before the copy, colour,
// compression, PJL and TESK stages that point into them. The explicit resets keep the settings
// until the last stage has gone.
RasterFilterManager::~RasterFilterManager()
{
    // Output stream first, TESK stage last: each stage outlives the ones that point at it.
    m_pOutputStream.reset();
    m_pXpsToRasterFilterCom.reset();
    m_pXpsToRasterFilter.reset();
    m_pCopyRasterFilter.reset();
    m_pDlutRasterFilter.reset();
    m_pCompressRasterFilter.reset();
    m_pPjlRasterFilter.reset();
    m_pTeskRasterFilter.reset();
}

void RasterFilterManager::Configure(const base::utility::DriverInfo& driverInfo, const base::print::JobInfo& jobInfo,
                                    const PrintTicketParams& params)
{
    m_pConfigManager->Configure(driverInfo, jobInfo, params);
}

rf::IRasterFilter* RasterFilterManager::CreateStages(const ComPtr<IPrintWriteStream>& pWriter, FilterLiveness& liveness)
{
    // The old chain goes before the new one is built, head first, so no old stage outlives the one it calls.
    m_pXpsToRasterFilterCom.reset();
    m_pXpsToRasterFilter.reset();
    m_pCopyRasterFilter.reset();
    m_pDlutRasterFilter.reset();
    m_pCompressRasterFilter.reset();
    m_pPjlRasterFilter.reset();
    m_pTeskRasterFilter.reset();

    RasterFilterConfigManager& settings = *m_pConfigManager;
    // The previous stream is held through the resets above and goes with this assignment, when no
    // old stage is left that points at it.
    m_pOutputStream = std::make_shared<base::xps::io::OutPrintStreamBase<char>>(pWriter.Get());
    m_pTeskRasterFilter =
        std::make_shared<rf::TeskRasterFilter>(m_pOutputStream.get(), &settings.GetTeskConfiguration());
    // The PJL stage gets the stream as well as its next stage, so it shares one stream with the
    // TESK stage and both must be built after it.
    m_pPjlRasterFilter = std::make_shared<rf::PjlRasterFilter>(m_pTeskRasterFilter.get(), m_pOutputStream.get(),
                                                               &settings.GetPjlConfiguration());
    // Re-coding a page can take seconds: a cancelled job stops it between two reads.
    const std::function<void()> checkpoint = [alive = ComPtr<FilterLiveness>(&liveness)]
    { base::exception::ThrowIfFailed(alive->Continue()); };
    // The checkpoint holds its own reference to the liveness object, so it stays callable for as
    // long as the stage keeps it. A failing result of Continue leaves the re-coding as an
    // exception.
    m_pCompressRasterFilter =
        CreateCompressRasterFilter(m_pPjlRasterFilter.get(), settings.GetCompressConfiguration(), checkpoint);
    m_pDlutRasterFilter = std::make_shared<rf::DlutRasterFilter>(
        m_pCompressRasterFilter.get(), &settings.GetDlutParameterBridge(), &settings.GetCstConfiguration());
    m_pCopyRasterFilter = std::make_shared<rf::CopyRasterFilter>(m_pDlutRasterFilter.get());
    return m_pCopyRasterFilter.get();
}

// CreateStages has cleared both raster sources, so at most one of the two is set afterwards. The
// pointer returned is valid until the next chain is built or the manager is destroyed.
XpsToRasterFilter* RasterFilterManager::CreateXpsToRasterFilter(const ComPtr<IPrintPipelinePropertyBag>& pPropertyBag,
                                                                const ComPtr<IPrintWriteStream>& pWriter,
                                                                FilterLiveness& liveness)
{
    rf::IRasterFilter* pFirstStage = CreateStages(pWriter, liveness);
    m_pXpsToRasterFilter = std::make_shared<XpsToRasterFilter>(pFirstStage, pPropertyBag.Get(), liveness);
    return m_pXpsToRasterFilter.get();
}

XpsToRasterFilterCom* RasterFilterManager::CreateXpsToRasterFilterCom(const ComPtr<IPrintWriteStream>& pWriter,
                                                                      FilterLiveness& liveness)
{
    rf::IRasterFilter* pFirstStage = CreateStages(pWriter, liveness);
    m_pXpsToRasterFilterCom = std::make_shared<XpsToRasterFilterCom>(pFirstStage, liveness);
    return m_pXpsToRasterFilterCom.get();
}

}  // namespace teskrender

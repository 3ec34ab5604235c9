#pragma once

#include "CompressConfiguration.h"
#include "PjlConfiguration.h"
#include "TeskConfiguration.h"
#include "rasterfilter/CstConfiguration.h"
#include "rasterfilter/RasDlutParameterBridge.h"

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

// One settings object per stage, alive for the whole job; the stages of every chain borrow them and read them
// whenever they run. The lookup-table provider owns the reader of the colour parameter file.
class RasterFilterConfigManager
{
public:
    RasterFilterConfigManager() = default;
    RasterFilterConfigManager(const RasterFilterConfigManager&) = delete;
    RasterFilterConfigManager& operator=(const RasterFilterConfigManager&) = delete;

    // TESK, colour, compression, PJL, then the lookup tables. The first that throws stops the sequence: the
    // settings before it keep their new values, the ones after it their old ones.
    void Configure(const base::utility::DriverInfo& driverInfo, const base::print::JobInfo& jobInfo,
                   const PrintTicketParams& params);

    TeskConfiguration& GetTeskConfiguration() { return m_teskConfiguration; }
    CstConfiguration& GetCstConfiguration() { return m_cstConfiguration; }
    PjlConfiguration& GetPjlConfiguration() { return m_pjlConfiguration; }
    CompressConfiguration& GetCompressConfiguration() { return m_compressConfiguration; }
    rasterfilter::RasDlutParameterBridge& GetDlutParameterBridge() { return m_dlutParameterBridge; }

private:
    TeskConfiguration m_teskConfiguration;
    CstConfiguration m_cstConfiguration;
    PjlConfiguration m_pjlConfiguration;
    CompressConfiguration m_compressConfiguration;
    rasterfilter::RasDlutParameterBridge m_dlutParameterBridge;
};

}  // namespace teskrender

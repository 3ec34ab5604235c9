/*
 * Passes one set of ticket parameters to five settings objects in turn, adding the job data for
 * PJL and the driver data for the lookup tables; nothing is caught or rolled back here.
 */
#include "RasterFilterConfigManager.h"

#include "PrintTicketParams.h"
#include "print/JobInfo.h"
#include "utility/DriverInfo.h"

namespace teskrender
{

void RasterFilterConfigManager::Configure(const base::utility::DriverInfo& driverInfo,
                                          const base::print::JobInfo& jobInfo, const PrintTicketParams& params)
{
    m_teskConfiguration.Configure(params);
    m_cstConfiguration.Configure(params);
    m_compressConfiguration.Configure(params);
    m_pjlConfiguration.Configure(jobInfo, params);
    m_dlutParameterBridge.Configure(driverInfo, params);
}

}  // namespace teskrender

#pragma once

#include <memory>

#include "IRasterFilter.h"
#include "PassThroughRasterFilter.h"

namespace teskrender::rasterfilter
{

// The first stage after the raster source. It changes no data: every call goes, through a pass-through stage of
// its own, to the next stage, whose result and exceptions come back unchanged. The next stage is borrowed.
class CopyRasterFilter : public IRasterFilter
{
public:
    explicit CopyRasterFilter(IRasterFilter* pNext);

    bool StartDocument() override;
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override;
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;
    bool EndPage() override;
    bool EndDocument() override;

private:
    std::shared_ptr<PassThroughRasterFilter> m_pPassThrough;
};

}  // namespace teskrender::rasterfilter

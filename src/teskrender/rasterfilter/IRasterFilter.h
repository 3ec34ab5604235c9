#pragma once

#include "IPageConfiguration.h"
#include "IRasterImage.h"
#include "IRasterInformation.h"

namespace teskrender::rasterfilter
{

// One stage of the raster chain. Calls come in this order: StartDocument once; per page StartPage, one
// WriteRasterBlock per band (top band first) and EndPage; EndDocument once. Every operation answers true when
// done and false when the stage failed, after which the caller stops; a stage may also throw.
class IRasterFilter
{
public:
    virtual ~IRasterFilter() = default;

    virtual bool StartDocument() = 0;
    virtual bool StartPage(const base::imaging::IRasterInformation& information,
                           const IPageConfiguration& pageConfiguration) = 0;
    virtual bool WriteRasterBlock(const base::imaging::IRasterImage& image) = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDocument() = 0;
};

}  // namespace teskrender::rasterfilter

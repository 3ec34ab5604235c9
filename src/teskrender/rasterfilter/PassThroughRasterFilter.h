#pragma once

#include "RasterDecorator.h"

namespace teskrender::rasterfilter
{

// A stage with nothing of its own: every call goes to the next stage unchanged.
class PassThroughRasterFilter : public RasterDecorator
{
public:
    using RasterDecorator::RasterDecorator;
};

}  // namespace teskrender::rasterfilter

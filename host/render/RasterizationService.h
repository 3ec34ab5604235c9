// The XPS rasterization service of the host: what the pipeline offers the raster filter in the property
// "MS_IXpsRasterizationFactory". Pages are drawn with MuPDF (see PageDrawing.h).
#pragma once

#include <wrl/client.h>
#include <xpsrassvc.h>

namespace host::render
{

// A new factory; null only when memory is short.
Microsoft::WRL::ComPtr<IXpsRasterizationFactory> CreateRasterizationFactory();

}  // namespace host::render

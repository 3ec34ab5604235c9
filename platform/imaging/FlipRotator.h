// The flip-rotator: a bitmap source that shows another source turned by quarter turns and mirrored.
#pragma once

#include <wincodec.h>
#include <wrl/client.h>

namespace tesklayer::imaging
{

HRESULT CreateFlipRotator(Microsoft::WRL::ComPtr<IWICBitmapFlipRotator>& flipRotator);

}  // namespace tesklayer::imaging

// Bitmaps in memory. A lock hands out the bitmap's own memory, so a band drawn into a bitmap reaches its reader
// without a copy.
#pragma once

#include <wincodec.h>
#include <wrl/client.h>

namespace tesklayer::imaging
{

// A new bitmap, all bytes 0. Each line is a whole number of 4-byte words. E_INVALIDARG for an empty size,
// WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT for a format the layer does not hold, WINCODEC_ERR_IMAGESIZEOUTOFRANGE when
// the pixels would not fit in 4 GiB.
HRESULT CreateMemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format,
                           Microsoft::WRL::ComPtr<IWICBitmap>& bitmap);

// A new bitmap with a copy of the source's pixels, format and resolution.
HRESULT CreateBitmapCopy(IWICBitmapSource* source, Microsoft::WRL::ComPtr<IWICBitmap>& bitmap);

}  // namespace tesklayer::imaging

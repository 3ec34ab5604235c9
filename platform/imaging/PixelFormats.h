// The pixel formats the layer's imaging component holds, and what the sources share when they copy pixels out.
#pragma once

#include <wincodec.h>

namespace tesklayer::imaging
{

// Bytes of one pixel of a format the layer holds; 0 for any other format.
UINT BytesPerPixel(REFWICPixelFormatGUID format);

// The area a CopyPixels call asks for, in pixels of the source.
struct PixelArea
{
    UINT x = 0;
    UINT y = 0;
    UINT width = 0;
    UINT height = 0;
};

// Checks a CopyPixels request against a source of width x height pixels of bytesPerPixel bytes each: a null rect
// means the whole source; a rect that leaves the source or a short stride gives E_INVALIDARG, a short buffer
// WINCODEC_ERR_INSUFFICIENTBUFFER.
HRESULT CheckCopyRequest(const WICRect* prc, UINT width, UINT height, UINT bytesPerPixel, UINT cbStride,
                         UINT cbBufferSize, const BYTE* pbBuffer, PixelArea& area);

}  // namespace tesklayer::imaging

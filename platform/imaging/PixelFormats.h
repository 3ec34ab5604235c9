// The pixel formats the layer's imaging component holds, and what the sources share when they copy pixels out.
#pragma once

#include <type_traits>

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

// Hands a getter's answers out as the imaging interfaces do: E_INVALIDARG when an out-parameter is null.
template <class T>
HRESULT HandOutValue(T* out, const std::type_identity_t<T>& value)
{
    if (!out)
    {
        return E_INVALIDARG;
    }
    *out = value;
    return S_OK;
}
template <class T>
HRESULT HandOutPair(T* first, T* second, const std::type_identity_t<T>& firstValue,
                    const std::type_identity_t<T>& secondValue)
{
    if (!first || !second)
    {
        return E_INVALIDARG;
    }
    *first = firstValue;
    *second = secondValue;
    return S_OK;
}

}  // namespace tesklayer::imaging

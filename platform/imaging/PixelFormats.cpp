/*
 * Gives the pixel sizes of the supported formats and checks copy requests, turning the optional
 * rectangle into an area that the sources can use without further range checks.
 */
#include "imaging/PixelFormats.h"

#include <cstdint>

namespace tesklayer::imaging
{

UINT BytesPerPixel(REFWICPixelFormatGUID format)
{
    constexpr struct
    {
        const WICPixelFormatGUID& format;
        UINT bytes;
    } kFormats[] = {
        {GUID_WICPixelFormat24bppBGR, 3},
        {GUID_WICPixelFormat32bppBGR, 4},
        {GUID_WICPixelFormat32bppBGRA, 4},
        {GUID_WICPixelFormat32bppPBGRA, 4},
    };
    for (const auto& entry : kFormats)
    {
        if (entry.format == format)
        {
            return entry.bytes;
        }
    }
    return 0;
}

HRESULT CheckCopyRequest(const WICRect* prc, UINT width, UINT height, UINT bytesPerPixel, UINT cbStride,
                         UINT cbBufferSize, const BYTE* pbBuffer, PixelArea& area)
{
    if (!pbBuffer)
    {
        return E_INVALIDARG;
    }
    if (prc)
    {
        // The sums are taken in 64 bits, since X + Width could overflow an INT.
        if (prc->X < 0 || prc->Y < 0 || prc->Width < 0 || prc->Height < 0 ||
            std::uint64_t(prc->X) + std::uint64_t(prc->Width) > width ||
            std::uint64_t(prc->Y) + std::uint64_t(prc->Height) > height)
        {
            return E_INVALIDARG;
        }
        // The area is filled in before the stride and buffer are checked, so it counts only when
        // the result is S_OK.
        area = {UINT(prc->X), UINT(prc->Y), UINT(prc->Width), UINT(prc->Height)};
    }
    else
    {
        area = {0, 0, width, height};
    }
    const std::uint64_t lineBytes = std::uint64_t(area.width) * bytesPerPixel;
    if (cbStride < lineBytes)
    {
        return E_INVALIDARG;
    }
    // The last line needs no padding: 3 lines of 40 bytes with a stride of 64 need 64 * 2 + 40 =
    // 168 bytes, not 192. Height 0 needs none.
    if (area.height > 0 && std::uint64_t(cbStride) * (area.height - 1) + lineBytes > cbBufferSize)
    {
        return WINCODEC_ERR_INSUFFICIENTBUFFER;
    }
    return S_OK;
}

}  // namespace tesklayer::imaging

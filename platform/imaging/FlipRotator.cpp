/*
 * Shows another bitmap source turned by quarter turns and mirrored, holding no pixels of its own.
 * Initialize must succeed once before the size, format, resolution or pixels can be asked for; it
 * stores the source, its size and the transform that the other methods work from. CopyPixels maps
 * the requested area back to a rectangle of the source, has the source fill a temporary block with
 * it and places the pixels one by one. When nothing is turned or mirrored, the source writes
 * straight into the caller's buffer.
 */
#include "imaging/FlipRotator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "com/LayerObject.h"
#include "imaging/PixelFormats.h"

namespace tesklayer::imaging
{
namespace
{

using detail::LayerObject;
using Microsoft::WRL::ComPtr;

// The low two bits count the quarter turns, 0 to 3, and the flips are bits of their own, so one
// value can carry a turn together with either or both flips.
constexpr DWORD kRotationMask = 0x3;
constexpr DWORD kFlipMask = WICBitmapTransformFlipHorizontal | WICBitmapTransformFlipVertical;

struct Point
{
    UINT x;
    UINT y;
};

class FlipRotator final : public LayerObject<FlipRotator, IWICBitmapFlipRotator>
{
public:
    using Answered = detail::InterfaceList<IWICBitmapFlipRotator, IWICBitmapSource>;

    // Takes a source once. m_source doubles as the mark of a ready object and is set last, so a
    // failure on the way leaves the object uninitialized and Initialize can be called again.
    HRESULT STDMETHODCALLTYPE Initialize(IWICBitmapSource* pISource, WICBitmapTransformOptions options) override
    {
        if (!pISource || (DWORD(options) & ~(kRotationMask | kFlipMask)))
        {
            return E_INVALIDARG;
        }
        if (m_source)
        {
            return WINCODEC_ERR_WRONGSTATE;
        }
        WICPixelFormatGUID format{};
        HRESULT hr = pISource->GetPixelFormat(&format);
        if (FAILED(hr))
        {
            return hr;
        }
        // Pixels are moved as whole groups of bytes, so a format of unknown size cannot be turned.
        const UINT bytesPerPixel = BytesPerPixel(format);
        if (bytesPerPixel == 0)
        {
            return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        }
        hr = pISource->GetSize(&m_sourceWidth, &m_sourceHeight);
        if (FAILED(hr))
        {
            return hr;
        }
        m_format = format;
        m_bytesPerPixel = bytesPerPixel;
        m_rotation = DWORD(options) & kRotationMask;
        m_flipHorizontal = (options & WICBitmapTransformFlipHorizontal) != 0;
        m_flipVertical = (options & WICBitmapTransformFlipVertical) != 0;
        m_source = pISource;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) override
    {
        if (!puiWidth || !puiHeight)
        {
            return E_INVALIDARG;
        }
        if (!m_source)
        {
            return WINCODEC_ERR_NOTINITIALIZED;
        }
        *puiWidth = Width();
        *puiHeight = Height();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) override
    {
        if (!pPixelFormat)
        {
            return E_INVALIDARG;
        }
        if (!m_source)
        {
            return WINCODEC_ERR_NOTINITIALIZED;
        }
        *pPixelFormat = m_format;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* pDpiX, double* pDpiY) override
    {
        if (!pDpiX || !pDpiY)
        {
            return E_INVALIDARG;
        }
        if (!m_source)
        {
            return WINCODEC_ERR_NOTINITIALIZED;
        }
        // The answer is the source's own, but a quarter turn makes its horizontal axis the
        // vertical one: 300 x 600 dpi becomes 600 x 300.
        const HRESULT hr = m_source->GetResolution(pDpiX, pDpiY);
        if (SUCCEEDED(hr) && Turned())
        {
            std::swap(*pDpiX, *pDpiY);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* prc, UINT cbStride, UINT cbBufferSize, BYTE* pbBuffer) override
    {
        if (!m_source)
        {
            return WINCODEC_ERR_NOTINITIALIZED;
        }
        PixelArea area;
        HRESULT hr = CheckCopyRequest(prc, Width(), Height(), m_bytesPerPixel, cbStride, cbBufferSize, pbBuffer, area);
        // An empty area ends here with S_OK. CopyTurned relies on this, since it subtracts 1 from
        // the width and height and would wrap around at 0.
        if (FAILED(hr) || area.width == 0 || area.height == 0)
        {
            return hr;
        }
        // Here result and source coordinates are the same, so the checked rectangle can be passed
        // on without a temporary block.
        if (m_rotation == WICBitmapTransformRotate0 && !m_flipHorizontal && !m_flipVertical)
        {
            const WICRect rect{INT(area.x), INT(area.y), INT(area.width), INT(area.height)};
            return m_source->CopyPixels(&rect, cbStride, cbBufferSize, pbBuffer);
        }
        // CopyTurned allocates a vector and so can throw, while a COM method has to report its
        // failures as an HRESULT.
        return detail::Guarded([&] { return CopyTurned(area, cbStride, pbBuffer); });
    }

private:
    bool Turned() const
    {
        return m_rotation == WICBitmapTransformRotate90 || m_rotation == WICBitmapTransformRotate270;
    }
    // A quarter turn exchanges the sides: a source of 200 x 100 is shown as 100 x 200.
    UINT Width() const { return Turned() ? m_sourceHeight : m_sourceWidth; }
    UINT Height() const { return Turned() ? m_sourceWidth : m_sourceHeight; }

    // The source pixel shown at (u, v) of the result: undo the flip, then the clockwise rotation.
    Point SourceOf(UINT u, UINT v) const
    {
        // The flips act on the already turned picture, so they are undone first and measured in
        // the size of the result, not of the source.
        if (m_flipHorizontal)
        {
            u = Width() - 1 - u;
        }
        if (m_flipVertical)
        {
            v = Height() - 1 - v;
        }
        switch (m_rotation)
        {
            // For a source 4 wide and 3 high, the result is 3 wide and 4 high. Its pixel (0, 0)
            // comes from (0, 2), the bottom left of the source, and its pixel (2, 3) from (3, 0),
            // the top right.
            case WICBitmapTransformRotate90:
                return {v, m_sourceHeight - 1 - u};
            case WICBitmapTransformRotate180:
                return {m_sourceWidth - 1 - u, m_sourceHeight - 1 - v};
            case WICBitmapTransformRotate270:
                return {m_sourceWidth - 1 - v, u};
            default:
                return {u, v};
        }
    }

    // Reads the part of the source that the area shows, then places its pixels one by one.
    HRESULT CopyTurned(const PixelArea& area, UINT cbStride, BYTE* pbBuffer) const
    {
        // Turns and mirrors keep a rectangle a rectangle, so two opposite corners are enough to
        // find it in the source. They may arrive in either order, hence the minimum and maximum.
        // With the 4 x 3 source turned by 90 degrees and the whole result asked for, the corners
        // are (0, 2) and (3, 0), which gives left 0, top 0, right 4, bottom 3.
        const Point corners[] = {
            SourceOf(area.x, area.y),
            SourceOf(area.x + area.width - 1, area.y + area.height - 1),
        };
        const UINT left = std::min(corners[0].x, corners[1].x);
        const UINT top = std::min(corners[0].y, corners[1].y);
        const UINT right = std::max(corners[0].x, corners[1].x) + 1;
        const UINT bottom = std::max(corners[0].y, corners[1].y) + 1;
        const std::uint64_t sourceStride = std::uint64_t(right - left) * m_bytesPerPixel;
        const std::uint64_t sourceBytes = sourceStride * (bottom - top);
        // CopyPixels takes its stride and buffer size as UINT, so this test has to come before the
        // casts below.
        if (sourceBytes > std::numeric_limits<UINT>::max())
        {
            return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
        }
        std::vector<BYTE> region(static_cast<std::size_t>(sourceBytes));
        const WICRect rect{INT(left), INT(top), INT(right - left), INT(bottom - top)};
        const HRESULT hr = m_source->CopyPixels(&rect, UINT(sourceStride), UINT(sourceBytes), region.data());
        if (FAILED(hr))
        {
            return hr;
        }
        // Walks the area in the order of the result. The block starts at (left, top) of the
        // source, so both are subtracted. In the 4 x 3 example with 3 bytes a pixel, the source
        // stride is 12 and the first pixel, from (0, 2), is read at offset 24.
        for (UINT v = 0; v < area.height; ++v)
        {
            BYTE* out = pbBuffer + std::size_t(v) * cbStride;
            for (UINT u = 0; u < area.width; ++u, out += m_bytesPerPixel)
            {
                const Point from = SourceOf(area.x + u, area.y + v);
                const BYTE* in = region.data() + std::size_t(from.y - top) * sourceStride +
                                 std::size_t(from.x - left) * m_bytesPerPixel;
                std::memcpy(out, in, m_bytesPerPixel);
            }
        }
        return S_OK;
    }

    // Null until Initialize has succeeded; afterwards it holds a reference that keeps the source
    // alive.
    ComPtr<IWICBitmapSource> m_source;
    WICPixelFormatGUID m_format{};
    UINT m_bytesPerPixel = 0;
    UINT m_sourceWidth = 0;
    UINT m_sourceHeight = 0;
    DWORD m_rotation = WICBitmapTransformRotate0;
    bool m_flipHorizontal = false;
    bool m_flipVertical = false;
};

}  // namespace

// The new object has no source yet: the caller must call Initialize before using it as a bitmap
// source.
HRESULT CreateFlipRotator(ComPtr<IWICBitmapFlipRotator>& flipRotator)
{
    flipRotator = detail::MakeLayerObject<FlipRotator>();
    return flipRotator ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tesklayer::imaging

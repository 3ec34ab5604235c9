/*
 * Walks down a page rectangle band by band and has the rasteriser draw each band when the caller
 * asks for it. The constructor turns the byte budget into a band height; Next then tests for a
 * further band, computes its rectangle, draws it and either hands on the drawn bitmap or copies it
 * through a flip-rotator into a buffer kept here. The index of the next band is the state that
 * moves the walk on, and it goes forward only, so a splitter serves one pass over one page.
 */
#include "XpsRasterSplitter.h"

#include <stdexcept>
#include <string>

#include "exception/Check.h"

namespace base::imaging
{
namespace
{

using exception::Fail;
using Microsoft::WRL::ComPtr;

constexpr std::uint32_t kBytesPerPixel = 4;
constexpr INT kMinimalLineWidth = 1;  // pixels

}  // namespace

XpsRasterSplitter::XpsRasterSplitter(IXpsRasterizer* rasterizer, const PixelRect& page, std::uint32_t budgetBytes,
                                     IXpsRasterizerNotificationCallback* callback)
    : m_rasterizer(rasterizer), m_page(page), m_callback(callback)
{
    exception::RequireArgument(rasterizer, "pRasterizer is null.");
    // The differences are taken in 64 bits, since two 32-bit edges can lie further apart than 32
    // bits hold.
    const std::int64_t width = std::int64_t{page.right} - page.left;
    const std::int64_t height = std::int64_t{page.bottom} - page.top;
    // A height of zero passes: HasNext is then false for band 0 and Next draws nothing. A width of
    // zero must stop here, because the next step divides by it.
    if (width <= 0 || height < 0)
    {
        Fail<std::invalid_argument>("The page has no pixels to rasterise: its rectangle is " + std::to_string(width) +
                                    " x " + std::to_string(height) + ".");
    }
    // The budget in pixels over the pixels of a line, rounded down: 33554432 bytes are 8388608
    // pixels, which at 4960 pixels a line gives 1691 lines.
    m_bandHeight = static_cast<std::uint32_t>((budgetBytes / kBytesPerPixel) / static_cast<std::uint64_t>(width));
    if (m_bandHeight == 0)
    {
        Fail<std::invalid_argument>("The page is too wide to rasterise: " + std::to_string(width) +
                                    " pixels a line do not fit a band of " + std::to_string(budgetBytes) + " bytes.");
    }
    // The thinnest line is a matter of looks, and a service that cannot set it still draws the page.
    static_cast<void>(m_rasterizer->SetMinimalLineWidth(kMinimalLineWidth));
    // COM must already be initialised on the calling thread, or this call fails and the
    // constructor throws.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(&m_imagingFactory))))
    {
        Fail<std::runtime_error>("CoCreateInstance(CLSID_WICImagingFactory) failed.");
    }
}

bool XpsRasterSplitter::HasNext(std::uint32_t bandIndex, std::uint32_t bandHeight) const
{
    return std::int64_t{bandIndex} * bandHeight + m_page.top < m_page.bottom;
}

PixelRect XpsRasterSplitter::GetBandRect(std::uint32_t bandIndex, std::uint32_t bandHeight) const
{
    if (!HasNext(bandIndex, bandHeight))
    {
        throw std::out_of_range("");
    }
    const std::int64_t top = std::int64_t{bandIndex} * bandHeight + m_page.top;
    std::int64_t lines = bandHeight;
    if (top + lines > m_page.bottom)
    {
        // Reached only when a full band would overrun the bottom, so the remainder is not zero. A
        // page of 7016 lines in bands of 1691 has its band 4 start at 6764; 6764 + 1691 is past
        // 7016, and 7016 % 1691 leaves 252 lines.
        lines = (std::int64_t{m_page.bottom} - m_page.top) % bandHeight;
    }
    return PixelRect{m_page.left, static_cast<std::int32_t>(top), m_page.right, static_cast<std::int32_t>(top + lines)};
}

IWICBitmap* XpsRasterSplitter::BandBuffer(std::uint32_t lines)
{
    // Two buffers are enough, because the tiling yields one full height and at most one shorter
    // one. The pointer returned is borrowed from the member that holds it.
    ComPtr<IWICBitmap>& buffer = lines == m_bandHeight ? m_bandBuffer : m_lastBandBuffer;
    if (!buffer)
    {
        const auto width = static_cast<UINT>(m_page.right - m_page.left);
        exception::ThrowIfFailed(
            m_imagingFactory->CreateBitmap(width, lines, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &buffer));
    }
    return buffer.Get();
}

bool XpsRasterSplitter::Next(ComPtr<IWICBitmap>& bitmap)
{
    // The caller's reference to the previous band is dropped before anything is drawn, which lets
    // the service use that bitmap again.
    bitmap.Reset();
    if (!HasNext(m_nextBand, m_bandHeight))
    {
        return false;
    }
    const PixelRect band = GetBandRect(m_nextBand, m_bandHeight);
    // The index moves before the drawing, so a call after a failed one goes on with the following
    // band.
    ++m_nextBand;
    const INT width = band.right - band.left;
    const INT lines = band.bottom - band.top;

    ComPtr<IWICBitmap> drawn;
    // The position is in the page's pixels, not relative to the band. Success without a bitmap
    // counts as a failure too.
    if (FAILED(m_rasterizer->RasterizeRect(band.left, band.top, width, lines, m_callback, &drawn)) || !drawn)
    {
        Fail<std::runtime_error>("RasterizeRect failed.");
    }
    // An unturned band is handed on as the service drew it: a copy would cost a second band of memory and a pass
    // over every pixel. The service may draw the next band into it once the caller has let it go.
    if (GetImageRotation() == ImageRotation::None)
    {
        bitmap = drawn;
        return true;
    }
    ComPtr<IWICBitmapFlipRotator> rotator;
    if (FAILED(m_imagingFactory->CreateBitmapFlipRotator(&rotator)))
    {
        Fail<std::runtime_error>("CreateBitmapFlipRotator failed.");
    }
    // The rotation is cast straight to the WIC option, so the enum's values must stay equal to
    // WIC's.
    static_assert(static_cast<int>(ImageRotation::None) == WICBitmapTransformRotate0);
    if (FAILED(rotator->Initialize(drawn.Get(), static_cast<WICBitmapTransformOptions>(GetImageRotation()))))
    {
        Fail<std::runtime_error>("IWICBitmapFlipRotator::Initialize failed.");
    }

    // The turned band goes into the splitter's own buffer, so that a page costs one band of memory however many
    // bands it has.
    IWICBitmap* buffer = BandBuffer(static_cast<std::uint32_t>(lines));
    const WICRect whole{0, 0, width, lines};
    // The lock ends with this function, so the caller can take its own lock on the bitmap it
    // receives.
    ComPtr<IWICBitmapLock> lock;
    UINT bufferSize = 0;
    WICInProcPointer data = nullptr;
    UINT stride = 0;
    if (FAILED(buffer->Lock(&whole, WICBitmapLockWrite, &lock)) || FAILED(lock->GetDataPointer(&bufferSize, &data)) ||
        FAILED(lock->GetStride(&stride)) || FAILED(rotator->CopyPixels(&whole, stride, bufferSize, data)))
    {
        Fail<std::runtime_error>("CreateBitmapFromSource failed.");
    }
    bitmap = buffer;
    return true;
}

}  // namespace base::imaging

/*
 * Keeps each bitmap in one block of heap memory that can be copied from or worked on in place
 * through a lock. CreateMemoryBitmap checks the size and format, fixes the stride and allocates
 * the block. CreateBitmapCopy builds on it: it locks a new bitmap for writing and lets the source
 * copy its pixels into the locked memory. Lock makes a claim on the bitmap, shared for reading or
 * sole for writing, and the lock object gives the claim back when it is destroyed.
 */
#include "imaging/MemoryBitmap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "com/LayerObject.h"
#include "imaging/PixelFormats.h"

namespace tesklayer::imaging
{
namespace
{

using detail::LayerObject;
using detail::MakeLayerObject;
using Microsoft::WRL::ComPtr;

// The resolution a bitmap has until it is told another.
constexpr double kDefaultDpi = 96.0;

// The block comes from calloc, so it has to go back through free; the default deleter of
// unique_ptr would call delete.
struct FreeDeleter
{
    void operator()(BYTE* memory) const { std::free(memory); }
};

class MemoryBitmap final : public LayerObject<MemoryBitmap, IWICBitmap>
{
public:
    using Answered = detail::InterfaceList<IWICBitmap, IWICBitmapSource>;

    // Takes over the block, which must hold stride times height bytes. Nothing is checked here;
    // CreateMemoryBitmap has done so.
    MemoryBitmap(UINT width, UINT height, const WICPixelFormatGUID& format, UINT bytesPerPixel, UINT stride,
                 std::unique_ptr<BYTE, FreeDeleter> pixels)
        : m_width(width),
          m_height(height),
          m_format(format),
          m_bytesPerPixel(bytesPerPixel),
          m_stride(stride),
          m_pixels(std::move(pixels))
    {
    }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) override
    {
        return HandOutPair(puiWidth, puiHeight, m_width, m_height);
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) override
    {
        return HandOutValue(pPixelFormat, m_format);
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* pDpiX, double* pDpiY) override
    {
        return HandOutPair(pDpiX, pDpiY, m_dpiX, m_dpiY);
    }
    HRESULT STDMETHODCALLTYPE SetResolution(double dpiX, double dpiY) override
    {
        // Written as a negated comparison so that NaN is refused as well: every ordered comparison
        // with NaN is false, and a test for dpiX <= 0 would let it through.
        if (!(dpiX > 0) || !(dpiY > 0))
        {
            return E_INVALIDARG;
        }
        m_dpiX = dpiX;
        m_dpiY = dpiY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* prc, UINT cbStride, UINT cbBufferSize, BYTE* pbBuffer) override
    {
        PixelArea area;
        const HRESULT hr =
            CheckCopyRequest(prc, m_width, m_height, m_bytesPerPixel, cbStride, cbBufferSize, pbBuffer, area);
        if (FAILED(hr))
        {
            return hr;
        }
        // Lines are copied one at a time because the caller's stride may differ from the bitmap's.
        // Only pixel bytes are written; padding in the caller's buffer stays as it was.
        const std::size_t lineBytes = std::size_t(area.width) * m_bytesPerPixel;
        for (UINT line = 0; line < area.height; ++line)
        {
            std::memcpy(pbBuffer + std::size_t(line) * cbStride, PixelAt(area.x, area.y + line), lineBytes);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Lock(const WICRect* prcLock, DWORD flags, IWICBitmapLock** ppILock) override;

    // The coordinates are not checked, so callers must have tested them against the size. With a
    // stride of 16 and 3 bytes a pixel, pixel (2, 1) lies at offset 16 + 6 = 22. The method is
    // const, yet the memory it points to can be written, as a write lock needs.
    BYTE* PixelAt(UINT x, UINT y) const
    {
        return m_pixels.get() + std::size_t(y) * m_stride + std::size_t(x) * m_bytesPerPixel;
    }
    UINT Stride() const { return m_stride; }
    UINT BytesPerPixelOf() const { return m_bytesPerPixel; }
    const WICPixelFormatGUID& Format() const { return m_format; }

    // Readers may share the bitmap; a writer has it alone.
    bool Acquire(bool write)
    {
        // Test and update happen under one hold of the mutex; otherwise two threads could both
        // find the bitmap free and both become its writer. The call does not wait for a claim to
        // end but returns false.
        const std::lock_guard guard(m_lockMutex);
        if (m_writer || (write && m_readers > 0))
        {
            return false;
        }
        if (write)
        {
            m_writer = true;
        }
        else
        {
            ++m_readers;
        }
        return true;
    }
    // Needs the same flag as the Acquire it answers, once for each success. With the wrong flag,
    // m_writer would stay set and m_readers would wrap around from 0.
    void Relinquish(bool write)
    {
        const std::lock_guard guard(m_lockMutex);
        if (write)
        {
            m_writer = false;
        }
        else
        {
            --m_readers;
        }
    }

private:
    UINT m_width;
    UINT m_height;
    WICPixelFormatGUID m_format;
    UINT m_bytesPerPixel;
    UINT m_stride;
    std::unique_ptr<BYTE, FreeDeleter> m_pixels;
    double m_dpiX = kDefaultDpi;
    double m_dpiY = kDefaultDpi;
    std::mutex m_lockMutex;
    // Number of read claims in force. It is above 0 only while m_writer is false, and both are
    // changed only under m_lockMutex.
    unsigned m_readers = 0;
    bool m_writer = false;
};

// Keeps its bitmap alive and its claim on it until the last reference goes.
class BitmapLock final : public LayerObject<BitmapLock, IWICBitmapLock>
{
public:
    // Takes over a claim that is already made: Acquire must have succeeded with the same write
    // flag, because the destructor gives it back.
    BitmapLock(ComPtr<MemoryBitmap> bitmap, const PixelArea& area, bool write)
        : m_bitmap(std::move(bitmap)), m_area(area), m_write(write)
    {
    }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) override
    {
        return HandOutPair(puiWidth, puiHeight, m_area.width, m_area.height);
    }
    HRESULT STDMETHODCALLTYPE GetStride(UINT* pcbStride) override
    {
        // The stride is that of the whole bitmap, even for a small rectangle, since the data
        // pointer leads into the bitmap's own memory.
        return HandOutValue(pcbStride, m_bitmap->Stride());
    }
    // The last line counts only its pixels, because a full stride there could run past the end of
    // the block. A rectangle of 10 x 3 pixels at 4 bytes each, in a bitmap with a stride of 400,
    // gives 400 * 2 + 40 = 840. Height 0 is answered apart, as height - 1 would wrap around.
    HRESULT STDMETHODCALLTYPE GetDataPointer(UINT* pcbBufferSize, WICInProcPointer* ppbData) override
    {
        if (!pcbBufferSize || !ppbData)
        {
            return E_INVALIDARG;
        }
        // From the first pixel of the rectangle to the last, lines a stride apart.
        const std::uint64_t lineBytes = std::uint64_t(m_area.width) * m_bitmap->BytesPerPixelOf();
        *pcbBufferSize =
            m_area.height == 0 ? 0 : UINT(std::uint64_t(m_bitmap->Stride()) * (m_area.height - 1) + lineBytes);
        *ppbData = m_bitmap->PixelAt(m_area.x, m_area.y);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) override
    {
        return HandOutValue(pPixelFormat, m_bitmap->Format());
    }

private:
    // The body runs before the members are destroyed, so m_bitmap still holds the bitmap when the
    // claim is given back.
    ~BitmapLock() override { m_bitmap->Relinquish(m_write); }

    ComPtr<MemoryBitmap> m_bitmap;
    PixelArea m_area;
    bool m_write;
};

// Defined outside the class because it creates a BitmapLock, whose own methods need the complete
// MemoryBitmap.
HRESULT STDMETHODCALLTYPE MemoryBitmap::Lock(const WICRect* prcLock, DWORD flags, IWICBitmapLock** ppILock)
{
    if (!ppILock)
    {
        return E_POINTER;
    }
    *ppILock = nullptr;
    // At least one of the two flags must be set, and no other bit.
    if (!(flags & (WICBitmapLockRead | WICBitmapLockWrite)) || (flags & ~DWORD(WICBitmapLockRead | WICBitmapLockWrite)))
    {
        return E_INVALIDARG;
    }
    PixelArea area{0, 0, m_width, m_height};
    if (prcLock)
    {
        // Negative values are refused before the casts to unsigned, and the sums are taken in 64
        // bits so that they cannot wrap. A rectangle may end exactly at the edge, and it may be
        // empty.
        if (prcLock->X < 0 || prcLock->Y < 0 || prcLock->Width < 0 || prcLock->Height < 0 ||
            std::uint64_t(prcLock->X) + std::uint64_t(prcLock->Width) > m_width ||
            std::uint64_t(prcLock->Y) + std::uint64_t(prcLock->Height) > m_height)
        {
            return E_INVALIDARG;
        }
        area = {UINT(prcLock->X), UINT(prcLock->Y), UINT(prcLock->Width), UINT(prcLock->Height)};
    }
    // Read and write asked for together count as a write claim.
    const bool write = (flags & WICBitmapLockWrite) != 0;
    if (!Acquire(write))
    {
        return WINCODEC_ERR_ALREADYLOCKED;
    }
    // The ComPtr built from this adds a reference, so the bitmap outlives the caller's own release
    // while the lock exists.
    ComPtr<BitmapLock> lock = MakeLayerObject<BitmapLock>(ComPtr<MemoryBitmap>(this), area, write);
    if (!lock)
    {
        // No lock object exists whose destructor could end the claim, so it is ended by hand;
        // otherwise the bitmap would stay locked for good.
        Relinquish(write);
        return E_OUTOFMEMORY;
    }
    *ppILock = lock.Detach();
    return S_OK;
}

}  // namespace

HRESULT CreateMemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, ComPtr<IWICBitmap>& bitmap)
{
    bitmap = nullptr;
    if (width == 0 || height == 0)
    {
        return E_INVALIDARG;
    }
    const UINT bytesPerPixel = BytesPerPixel(format);
    if (bytesPerPixel == 0)
    {
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
    constexpr std::uint64_t kWordBytes = 4;
    // Rounds the line up to the next multiple of 4: 5 pixels of 3 bytes take 15 bytes, and (15 +
    // 3) / 4 * 4 gives 16.
    const std::uint64_t stride = (std::uint64_t(width) * bytesPerPixel + kWordBytes - 1) / kWordBytes * kWordBytes;
    const std::uint64_t size = stride * height;
    // Strides and lock sizes are 32-bit quantities.
    if (size > std::numeric_limits<UINT>::max())
    {
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    }
    // Zeroed pages come from the system untouched, so a large bitmap costs nothing until it is drawn into.
    std::unique_ptr<BYTE, FreeDeleter> pixels(static_cast<BYTE*>(std::calloc(std::size_t(size), 1)));
    if (!pixels)
    {
        return E_OUTOFMEMORY;
    }
    bitmap = MakeLayerObject<MemoryBitmap>(width, height, format, bytesPerPixel, UINT(stride), std::move(pixels));
    return bitmap ? S_OK : E_OUTOFMEMORY;
}

// Each step runs only if the ones before it succeeded, so the first failure passes down to the
// return. The out-parameter stays null until the copy is complete.
HRESULT CreateBitmapCopy(IWICBitmapSource* source, ComPtr<IWICBitmap>& bitmap)
{
    bitmap = nullptr;
    if (!source)
    {
        return E_INVALIDARG;
    }
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    double dpiX = kDefaultDpi;
    double dpiY = kDefaultDpi;
    HRESULT hr = source->GetSize(&width, &height);
    if (SUCCEEDED(hr))
    {
        hr = source->GetPixelFormat(&format);
    }
    if (SUCCEEDED(hr))
    {
        hr = source->GetResolution(&dpiX, &dpiY);
    }
    ComPtr<IWICBitmap> copy;
    if (SUCCEEDED(hr))
    {
        hr = CreateMemoryBitmap(width, height, format, copy);
    }
    ComPtr<IWICBitmapLock> lock;
    if (SUCCEEDED(hr))
    {
        // The lock yields a pointer into the new bitmap, so the source writes there directly and
        // no buffer is needed in between.
        hr = copy->Lock(nullptr, WICBitmapLockWrite, &lock);
    }
    UINT stride = 0;
    UINT size = 0;
    BYTE* pixels = nullptr;
    if (SUCCEEDED(hr))
    {
        hr = lock->GetStride(&stride);
    }
    if (SUCCEEDED(hr))
    {
        hr = lock->GetDataPointer(&size, &pixels);
    }
    if (SUCCEEDED(hr))
    {
        hr = source->CopyPixels(nullptr, stride, size, pixels);
    }
    // Ends the write claim before the bitmap is handed on; the pixels pointer must not be used
    // after this.
    lock = nullptr;
    // SetResolution refuses values that are not above 0. A source reporting 0 dpi would make the
    // whole copy fail, so in that case the copy keeps the default.
    if (SUCCEEDED(hr) && dpiX > 0 && dpiY > 0)
    {
        hr = copy->SetResolution(dpiX, dpiY);
    }
    if (SUCCEEDED(hr))
    {
        bitmap = std::move(copy);
    }
    return hr;
}

}  // namespace tesklayer::imaging

// Direct work on a band bitmap's pixels: a lock over the whole bitmap, and white fills of 32-bit pixels.
#pragma once

#include <cstdint>

#include <wincodec.h>
#include <wrl/client.h>

namespace base::imaging
{

// A read-write lock over a whole bitmap; the pixels are valid while the record holds the lock.
struct LockedBitmap
{
    Microsoft::WRL::ComPtr<IWICBitmapLock> lock;
    std::uint32_t width = 0;       // pixels
    std::uint32_t height = 0;      // lines
    std::uint32_t stride = 0;      // bytes
    std::uint32_t bufferSize = 0;  // bytes
    std::uint8_t* data = nullptr;
};

namespace WicBitmapUtility
{

// Failing calls throw HresultError.
LockedBitmap LockBitmap(IWICBitmap* bitmap);
// Paints the rectangle (pixels; clipped to the band) white, 0xFF in every byte of a pixel.
void FillWhite(LockedBitmap& band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Paints the first and the last `columns` pixels of every line white; a count wider than the band paints nothing.
void FillWhiteColumns(LockedBitmap& band, std::uint32_t columns);
// The first frame of a bitmap file, read into a new bitmap. A null factory is a std::invalid_argument
// "pIWICImgFactory is null." (logged); a file that is missing, cannot be opened or cannot be decoded throws the
// HresultError of the failing call.
Microsoft::WRL::ComPtr<IWICBitmap> LoadBitmapFromFile(IWICImagingFactory* pIWICImgFactory, const wchar_t* path);

}  // namespace WicBitmapUtility

}  // namespace base::imaging

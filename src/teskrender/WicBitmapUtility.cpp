/*
 * Gives direct access to the bytes of a WIC bitmap and loads one from an image file. LockBitmap
 * comes first: it fills the record whose data pointer, stride and size the two white fills then
 * work from, so the fills make no COM calls and cannot fail on one. LoadBitmapFromFile stands
 * apart and shares no state with them.
 */
#include "WicBitmapUtility.h"

#include <cstring>

#include "exception/Check.h"

namespace base::imaging::WicBitmapUtility
{
namespace
{

constexpr std::uint8_t kWhite = 0xFF;
constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

LockedBitmap LockBitmap(IWICBitmap* bitmap)
{
    using exception::ThrowIfFailed;
    UINT width = 0;
    UINT height = 0;
    ThrowIfFailed(bitmap->GetSize(&width, &height));
    const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    // The lock interface is stored in the record that is returned, because the data pointer holds
    // good only while that interface is alive.
    LockedBitmap locked;
    ThrowIfFailed(bitmap->Lock(&whole, WICBitmapLockRead | WICBitmapLockWrite, &locked.lock));
    UINT bufferSize = 0;
    WICInProcPointer data = nullptr;
    ThrowIfFailed(locked.lock->GetDataPointer(&bufferSize, &data));
    UINT lockWidth = 0;
    UINT lockHeight = 0;
    ThrowIfFailed(locked.lock->GetSize(&lockWidth, &lockHeight));
    UINT stride = 0;
    ThrowIfFailed(locked.lock->GetStride(&stride));
    locked.width = lockWidth;
    locked.height = lockHeight;
    locked.stride = stride;
    locked.bufferSize = bufferSize;
    locked.data = data;
    return locked;
}

void FillWhite(LockedBitmap& band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // Clipping is done in 64 bits, so that no rectangle a caller computes can wrap around.
    const std::int64_t bandWidth = band.width;
    const std::int64_t bandHeight = band.height;
    std::int64_t top = y < 0 ? 0 : y;
    std::int64_t lines = height;
    // A rectangle of 20 lines at y = 90 in a band of 100 lines ends at 110, so 10 lines are left.
    // One that starts below the band gets a negative count and is dropped further down.
    if (top + lines > bandHeight)
    {
        lines = bandHeight - top;
    }
    std::int64_t left = x < 0 ? 0 : x;
    std::int64_t columns = width;
    if (left + columns > bandWidth)
    {
        columns = bandWidth - left;
    }
    if (lines <= 0 || columns <= 0)
    {
        return;
    }
    for (std::int64_t line = top; line < top + lines; ++line)
    {
        // Lines are stepped by the stride, not by width times 4, since a line may end in padding
        // bytes.
        std::uint8_t* start = band.data + static_cast<std::size_t>(line) * band.stride;
        std::memset(start + static_cast<std::size_t>(left) * kBytesPerPixel, kWhite,
                    static_cast<std::size_t>(columns) * kBytesPerPixel);
    }
}

void FillWhiteColumns(LockedBitmap& band, std::uint32_t columns)
{
    // This test also keeps the unsigned subtraction for the right edge from wrapping.
    if (columns > band.width || band.height == 0)
    {
        return;
    }
    const std::size_t edgeBytes = std::size_t{columns} * kBytesPerPixel;
    // With 97 columns in a band of 4960 pixels the right strip starts at pixel 4863, byte 19452.
    // Counts above half the width make the strips overlap, which merely paints some pixels twice.
    const std::size_t rightStart = std::size_t{band.width - columns} * kBytesPerPixel;
    for (std::uint32_t line = 0; line < band.height; ++line)
    {
        std::uint8_t* start = band.data + std::size_t{line} * band.stride;
        std::memset(start, kWhite, edgeBytes);
        std::memset(start + rightStart, kWhite, edgeBytes);
    }
}

Microsoft::WRL::ComPtr<IWICBitmap> LoadBitmapFromFile(IWICImagingFactory* pIWICImgFactory, const wchar_t* path)
{
    using exception::ThrowIfFailed;
    exception::RequireArgument(pIWICImgFactory, "pIWICImgFactory is null.");
    // The file is the rasteriser program's page: a failure says so before the imaging component's reason.
    constexpr std::string_view kContext = "the rasteriser program's page cannot be read";
    Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;
    ThrowIfFailed(pIWICImgFactory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ,
                                                             WICDecodeMetadataCacheOnDemand, &decoder),
                  kContext);
    Microsoft::WRL::ComPtr<IWICBitmapFrameDecode> frame;
    ThrowIfFailed(decoder->GetFrame(0, &frame), kContext);
    Microsoft::WRL::ComPtr<IWICBitmap> bitmap;
    ThrowIfFailed(pIWICImgFactory->CreateBitmapFromSource(frame.Get(), WICBitmapCacheOnDemand, &bitmap), kContext);
    return bitmap;
}

}  // namespace base::imaging::WicBitmapUtility

// The imaging component's bitmaps, locks and flip-rotator.
#include <gtest/gtest.h>

#include <combaseapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{

using Microsoft::WRL::ComPtr;

// Creation is checked with EXPECT because gtest's ASSERT macros return without a value and so work
// only in void functions. After a failure the test goes on, and callers get an empty pointer.
ComPtr<IWICImagingFactory> Factory()
{
    ComPtr<IWICImagingFactory> factory;
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), S_OK);
    return factory;
}

constexpr std::size_t kBytesPerPixel = 4;  // BGRA

// Where pixel (x, y) starts in the BGRA pixels of a bitmap `width` pixels wide, its lines packed.
std::size_t PixelAt(std::size_t x, std::size_t y, std::size_t width)
{
    // Pixel (2, 1) of a bitmap 3 wide starts at (1 * 3 + 2) * 4 = byte 20. The parameters are
    // size_t, so BYTE and UINT arguments are widened before they are multiplied.
    return (y * width + x) * kBytesPerPixel;
}

// A 3 x 2 bitmap whose pixel (x, y) holds the bytes x, y, 7, 9.
ComPtr<IWICBitmap> NumberedBitmap(IWICImagingFactory* factory)
{
    ComPtr<IWICBitmap> bitmap;
    EXPECT_EQ(factory->CreateBitmap(3, 2, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &bitmap), S_OK);
    // The lock is a local, so it is released on return and the bitmap is handed out unlocked. A
    // write lock still held would make the tests' own Lock calls fail with
    // WINCODEC_ERR_ALREADYLOCKED.
    ComPtr<IWICBitmapLock> lock;
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, &lock), S_OK);
    UINT size = 0;
    BYTE* pixels = nullptr;
    EXPECT_EQ(lock->GetDataPointer(&size, &pixels), S_OK);
    // The counters are BYTE because they go into the braced pixel array below, where an int
    // variable would be a narrowing conversion and not compile.
    for (BYTE y = 0; y < 2; ++y)
    {
        for (BYTE x = 0; x < 3; ++x)
        {
            const BYTE pixel[kBytesPerPixel] = {x, y, 7, 9};
            // The offset takes lines to be packed, 3 * 4 = 12 bytes apart, which is the stride the
            // lock test expects. As each pixel carries its own coordinates, a test can tell from
            // its bytes where a moved pixel came from, and the fixed 7 and 9 show that the
            // channels kept their order.
            std::memcpy(pixels + PixelAt(x, y, 3), pixel, kBytesPerPixel);
        }
    }
    return bitmap;
}

// Reads a whole source into packed lines, sizing the buffer from what GetSize reports. It takes
// the base interface IWICBitmapSource, and a null rectangle asks for everything: a 3 x 2 source
// gives a stride of 12 and 24 bytes.
std::vector<BYTE> AllPixels(IWICBitmapSource* source)
{
    UINT width = 0;
    UINT height = 0;
    EXPECT_EQ(source->GetSize(&width, &height), S_OK);
    std::vector<BYTE> pixels(std::size_t(width) * height * 4);
    EXPECT_EQ(source->CopyPixels(nullptr, width * 4, UINT(pixels.size()), pixels.data()), S_OK);
    return pixels;
}

TEST(ImagingTest, UnknownClassesAndAggregationAreRefused)
{
    ComPtr<IUnknown> object;
    // A made-up class id, expected to be registered nowhere.
    constexpr CLSID kUnknownClass = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              REGDB_E_CLASSNOTREG);
    // The class is a known one here, but it is asked for as a server in another process, and it is
    // to be had only in process.
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&object)),
              REGDB_E_CLASSNOTREG);
    ComPtr<IWICImagingFactory> outer = Factory();
    // A non-null outer object asks for aggregation. COM allows that only together with a request
    // for IUnknown, which is what object is, so the refusal is about aggregation and not about the
    // interface.
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, outer.Get(), CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object.Get(), nullptr);
    ComPtr<IWICBitmapLock> wrongInterface;
    // The class exists and can be created, but a factory is no bitmap lock, so the failure comes
    // from the query for the interface.
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wrongInterface)),
              E_NOINTERFACE);
}

TEST(ImagingTest, LockHandsOutTheBitmapsOwnMemory)
{
    const ComPtr<IWICImagingFactory> factory = Factory();
    const ComPtr<IWICBitmap> bitmap = NumberedBitmap(factory.Get());

    // A lock of the lower right 2 x 1 pixels starts at pixel (1, 1), lines a whole bitmap line apart.
    const WICRect corner{1, 1, 2, 1};
    ComPtr<IWICBitmapLock> lock;
    ASSERT_EQ(bitmap->Lock(&corner, WICBitmapLockWrite, &lock), S_OK);
    UINT stride = 0;
    UINT size = 0;
    UINT width = 0;
    UINT height = 0;
    BYTE* pixels = nullptr;
    ASSERT_EQ(lock->GetStride(&stride), S_OK);
    ASSERT_EQ(lock->GetDataPointer(&size, &pixels), S_OK);
    ASSERT_EQ(lock->GetSize(&width, &height), S_OK);
    // The stride is that of the whole bitmap, 3 * 4 = 12, though the locked part is only 8 bytes
    // wide.
    EXPECT_EQ(stride, 12u);
    // The last locked line counts only up to its last pixel: 0 full strides of 12 plus 2 * 4 = 8
    // bytes. Code that walks size bytes therefore stays within the locked rectangle.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[1], 1);

    // What is written through the lock is the bitmap's pixel.
    pixels[4] = 0xAB;
    // The only reference to the lock goes here, which ends the write access before the bitmap is
    // read back.
    lock = nullptr;
    const std::vector<BYTE> all = AllPixels(bitmap.Get());
    // Byte 4 of the locked line is the first byte of its second pixel, so it is pixel (2, 1) of
    // the bitmap, at byte 20. The neighbour at (1, 1) must still hold its x.
    EXPECT_EQ(all[PixelAt(2, 1, 3)], 0xAB);
    EXPECT_EQ(all[PixelAt(1, 1, 3)], 1);
}

TEST(ImagingTest, WriteLockExcludesOtherLocksUntilReleased)
{
    const ComPtr<IWICImagingFactory> factory = Factory();
    const ComPtr<IWICBitmap> bitmap = NumberedBitmap(factory.Get());
    ComPtr<IWICBitmapLock> firstReader;
    ComPtr<IWICBitmapLock> secondReader;
    ComPtr<IWICBitmapLock> writer;
    ASSERT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, &firstReader), S_OK);
    // Readers share the bitmap: a second read lock succeeds while the first is held.
    ASSERT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, &secondReader), S_OK);
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, &writer), WINCODEC_ERR_ALREADYLOCKED);
    // Both readers must go before a writer gets in, and dropping the last reference to a lock
    // object is what unlocks.
    firstReader = nullptr;
    secondReader = nullptr;
    ASSERT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, &writer), S_OK);
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, &firstReader), WINCODEC_ERR_ALREADYLOCKED);

    // A lock keeps its bitmap alive.
    ComPtr<IWICBitmap> released = bitmap;
    released = nullptr;
    UINT size = 0;
    BYTE* pixels = nullptr;
    EXPECT_EQ(writer->GetDataPointer(&size, &pixels), S_OK);
    // The whole bitmap is locked, so the size is one full stride of 12 plus the last line's 12
    // bytes.
    EXPECT_EQ(size, 24u);
}

TEST(ImagingTest, RequestsOutsideTheBitmapAreRefused)
{
    const ComPtr<IWICImagingFactory> factory = Factory();
    const ComPtr<IWICBitmap> bitmap = NumberedBitmap(factory.Get());
    std::vector<BYTE> buffer(64);
    // This starts at column 2 and is 2 wide, so it ends at column 4 of a bitmap with 3. A
    // rectangle that sticks out is refused, not clipped.
    const WICRect outside{2, 0, 2, 1};
    const WICRect negative{-1, 0, 1, 1};
    const WICRect whole{0, 0, 3, 2};
    ComPtr<IWICBitmapLock> lock;
    EXPECT_EQ(bitmap->Lock(&outside, WICBitmapLockRead, &lock), E_INVALIDARG);
    EXPECT_EQ(bitmap->CopyPixels(&negative, 4, 64, buffer.data()), E_INVALIDARG);
    // A line of 3 pixels needs 12 bytes, so a stride of 11 is an invalid argument, while a buffer
    // that is too short has an error code of its own.
    EXPECT_EQ(bitmap->CopyPixels(&whole, 11, 64, buffer.data()), E_INVALIDARG);
    // Two lines at stride 12 need 24 bytes: 23 is one short, and the next call shows that exactly
    // 24 will do.
    EXPECT_EQ(bitmap->CopyPixels(&whole, 12, 23, buffer.data()), WINCODEC_ERR_INSUFFICIENTBUFFER);
    EXPECT_EQ(bitmap->CopyPixels(&whole, 12, 24, buffer.data()), S_OK);
    ComPtr<IWICBitmap> empty;
    EXPECT_EQ(factory->CreateBitmap(0, 5, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &empty), E_INVALIDARG);
    // This GUID names a container format, not a pixel format.
    EXPECT_EQ(factory->CreateBitmap(5, 5, GUID_ContainerFormatBmp, WICBitmapCacheOnLoad, &empty),
              WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
    // 65,536 x 65,536 pixels of 4 bytes are 2^34 bytes. In 32 bits that product would wrap to 0,
    // so the size must be checked before it is cut down.
    EXPECT_EQ(factory->CreateBitmap(0x10000, 0x10000, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &empty),
              WINCODEC_ERR_IMAGESIZEOUTOFRANGE);
}

// Each transform, by where the pixels (x, y) of the 3 x 2 source land: the result's pixels in order.
TEST(ImagingTest, FlipRotatorTurnsAndMirrors)
{
    struct Case
    {
        WICBitmapTransformOptions options;
        UINT width;
        UINT height;
        // Entry i is the source pixel expected at place i of the result, counted line by line. For
        // Rotate90 the first line is (0, 1), (0, 0): the source's left column, read upwards.
        std::vector<std::pair<BYTE, BYTE>> sourceOfEachPixel;
    };
    // The last case fixes the order of combined options: the turn comes first, then the mirroring.
    // Rotate90 begins with (0, 1), (0, 0), and mirrored that is (0, 0), (0, 1). Mirroring first
    // would begin with (2, 1), (2, 0).
    const Case cases[] = {
        {WICBitmapTransformRotate0, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {WICBitmapTransformRotate90, 2, 3, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
        {WICBitmapTransformRotate180, 3, 2, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {WICBitmapTransformRotate270, 2, 3, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {WICBitmapTransformFlipHorizontal, 3, 2, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {WICBitmapTransformFlipVertical, 3, 2, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
        {WICBitmapTransformOptions(WICBitmapTransformRotate90 | WICBitmapTransformFlipHorizontal),
         2,
         3,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    };
    const ComPtr<IWICImagingFactory> factory = Factory();
    const ComPtr<IWICBitmap> source = NumberedBitmap(factory.Get());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "options " << c.options);
        // Each case needs a new rotator, since one can be initialized only once. Before that it
        // has no size to report.
        ComPtr<IWICBitmapFlipRotator> rotator;
        ASSERT_EQ(factory->CreateBitmapFlipRotator(&rotator), S_OK);
        UINT width = 0;
        UINT height = 0;
        EXPECT_EQ(rotator->GetSize(&width, &height), WINCODEC_ERR_NOTINITIALIZED);
        ASSERT_EQ(rotator->Initialize(source.Get(), c.options), S_OK);
        EXPECT_EQ(rotator->Initialize(source.Get(), c.options), WINCODEC_ERR_WRONGSTATE);
        ASSERT_EQ(rotator->GetSize(&width, &height), S_OK);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);

        // Through a bitmap made from the rotator, as the raster stage copies its bands.
        ComPtr<IWICBitmap> copy;
        ASSERT_EQ(factory->CreateBitmapFromSource(rotator.Get(), WICBitmapNoCache, &copy), S_OK);
        const std::vector<BYTE> pixels = AllPixels(copy.Get());
        for (std::size_t i = 0; i < c.sourceOfEachPixel.size(); ++i)
        {
            EXPECT_EQ(pixels[i * 4 + 0], c.sourceOfEachPixel[i].first) << "pixel " << i;
            EXPECT_EQ(pixels[i * 4 + 1], c.sourceOfEachPixel[i].second) << "pixel " << i;
            EXPECT_EQ(pixels[i * 4 + 2], 7);
            EXPECT_EQ(pixels[i * 4 + 3], 9);
        }

        // A part of the result alone: its last line.
        const WICRect lastLine{0, INT(c.height - 1), INT(c.width), 1};
        // The buffer holds exactly one packed line, so its length serves both as the stride and as
        // the buffer size.
        std::vector<BYTE> line(std::size_t{c.width} * kBytesPerPixel);
        ASSERT_EQ(rotator->CopyPixels(&lastLine, UINT(line.size()), UINT(line.size()), line.data()), S_OK);
        for (UINT x = 0; x < c.width; ++x)
        {
            EXPECT_EQ(line[PixelAt(x, 0, c.width)], pixels[PixelAt(x, c.height - 1, c.width)]);
        }
    }
}

TEST(ImagingTest, BitmapFromSourceIsACopy)
{
    const ComPtr<IWICImagingFactory> factory = Factory();
    const ComPtr<IWICBitmap> source = NumberedBitmap(factory.Get());
    // The two resolutions differ, so that a copy which swapped them or used one for both would be
    // noticed.
    ASSERT_EQ(source->SetResolution(600, 300), S_OK);
    ComPtr<IWICBitmap> copy;
    ASSERT_EQ(factory->CreateBitmapFromSource(source.Get(), WICBitmapCacheOnDemand, &copy), S_OK);
    double dpiX = 0;
    double dpiY = 0;
    ASSERT_EQ(copy->GetResolution(&dpiX, &dpiY), S_OK);
    EXPECT_EQ(dpiX, 600);
    EXPECT_EQ(dpiY, 300);
    {
        // The block ends the write lock before the pixels of the source are read again below.
        ComPtr<IWICBitmapLock> lock;
        ASSERT_EQ(source->Lock(nullptr, WICBitmapLockWrite, &lock), S_OK);
        UINT size = 0;
        BYTE* pixels = nullptr;
        ASSERT_EQ(lock->GetDataPointer(&size, &pixels), S_OK);
        pixels[0] = 0xEE;
    }
    // Byte 0 is the x of pixel (0, 0). The copy still has 0 after the source changed, so the two
    // share no memory, even with the cache-on-demand option.
    EXPECT_EQ(AllPixels(copy.Get())[0], 0);
    EXPECT_EQ(AllPixels(source.Get())[0], 0xEE);
}

}  // namespace

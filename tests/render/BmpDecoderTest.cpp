// Reading BMP files through the imaging component, as the fallback road loads the rasteriser program's page.
#include <gtest/gtest.h>

#include <algorithm>

#include <combaseapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <tesklayer/Host.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace
{

using Microsoft::WRL::ComPtr;
using render_test::Bytes;
using namespace std::string_literals;

struct BmpShape
{
    int width = 3;
    int height = 2;  // negative: top-down
    int bits = 32;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    bool masksAfterHeader = false;
    std::uint16_t planes = 1;
};

void Put32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + i] = std::byte(value >> (8 * i));
    }
}
void Put16(Bytes& out, std::size_t at, std::uint16_t value)
{
    out[at] = std::byte(value);
    out[at + 1] = std::byte(value >> 8);
}

// The pixel at (x, y) of the picture (top line first) is blue 10x+y, green 100+y, red 200, and, in 32-bit files,
// a fourth byte of 5.
Bytes MakeBmp(const BmpShape& shape)
{
    const int lines = shape.height < 0 ? -shape.height : shape.height;
    const std::size_t stride = (std::size_t(shape.width) * shape.bits + 31) / 32 * 4;
    const std::size_t headers = 14 + shape.headerSize + (shape.masksAfterHeader ? 12 : 0);
    const std::size_t size = headers + stride * lines;
    // The fields of the longest header are filled in whatever the shape, and cut off with it at the end.
    constexpr std::size_t kLongestHeaders = 14 + 56 + 12;
    Bytes bmp(std::max(size, kLongestHeaders));
    bmp[0] = std::byte('B');
    bmp[1] = std::byte('M');
    Put32(bmp, 2, std::uint32_t(size));
    Put32(bmp, 10, std::uint32_t(headers));
    Put32(bmp, 14, shape.headerSize);
    Put32(bmp, 18, std::uint32_t(shape.width));
    Put32(bmp, 22, std::uint32_t(shape.height));
    Put16(bmp, 26, shape.planes);
    Put16(bmp, 28, std::uint16_t(shape.bits));
    Put32(bmp, 30, shape.compression);
    Put32(bmp, 38, 23622);  // 600 dpi in pixels a metre
    Put32(bmp, 42, 11811);  // 300 dpi
    if (shape.headerSize >= 52 || shape.masksAfterHeader)
    {
        const int count = shape.headerSize >= 56 ? 4 : 3;
        for (int i = 0; i < count; ++i)
        {
            Put32(bmp, 54 + 4 * i, shape.masks[i]);
        }
    }
    for (int y = 0; y < lines; ++y)
    {
        const int fileLine = shape.height > 0 ? lines - 1 - y : y;
        for (int x = 0; x < shape.width; ++x)
        {
            const std::size_t at = headers + stride * fileLine + std::size_t(x) * (shape.bits / 8);
            bmp[at] = std::byte(10 * x + y);
            bmp[at + 1] = std::byte(100 + y);
            bmp[at + 2] = std::byte(200);
            if (shape.bits == 32)
            {
                bmp[at + 3] = std::byte(5);
            }
        }
    }
    bmp.resize(size);
    return bmp;
}

ComPtr<IWICImagingFactory> Factory()
{
    ComPtr<IWICImagingFactory> factory;
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), S_OK);
    return factory;
}

std::wstring Wide(const std::string& path)
{
    return tesklayer::WidePath(path);
}

// The loader's steps: decoder, first frame, bitmap from the frame.
HRESULT Load(IWICImagingFactory* factory, const std::string& path, ComPtr<IWICBitmap>& bitmap)
{
    ComPtr<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, &decoder);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr))
    {
        hr = decoder->GetFrame(0, &frame);
    }
    if (SUCCEEDED(hr))
    {
        hr = factory->CreateBitmapFromSource(frame.Get(), WICBitmapCacheOnDemand, &bitmap);
    }
    return hr;
}

TEST(BmpDecoderTest, ReadsBmpFilesOfEveryAcceptedShape)
{
    struct Case
    {
        const char* what = nullptr;
        BmpShape shape;
        WICPixelFormatGUID format{};
        int fourthByte = -1;  // -1: three bytes a pixel
    };
    BmpShape bottomUp32;
    BmpShape topDown32;
    topDown32.height = -2;
    BmpShape rgb24;
    rgb24.bits = 24;
    rgb24.width = 5;  // lines padded from 15 to 16 bytes
    BmpShape v5WithAlpha;
    v5WithAlpha.headerSize = 124;
    v5WithAlpha.compression = 3;
    v5WithAlpha.masks[3] = 0xFF000000;
    BmpShape masksAfterPlainHeader;
    masksAfterPlainHeader.compression = 3;
    masksAfterPlainHeader.masksAfterHeader = true;
    const Case cases[] = {
        {"32-bit bottom-up: the unused byte reads as opaque", bottomUp32, GUID_WICPixelFormat32bppBGR, 0xFF},
        {"32-bit top-down", topDown32, GUID_WICPixelFormat32bppBGR, 0xFF},
        {"24-bit with padded lines", rgb24, GUID_WICPixelFormat24bppBGR, -1},
        {"V5 header with an alpha mask keeps its alpha", v5WithAlpha, GUID_WICPixelFormat32bppBGRA, 5},
        {"bit fields after a plain header", masksAfterPlainHeader, GUID_WICPixelFormat32bppBGR, 0xFF},
    };
    const render_test::ScratchFolder scratch;
    const ComPtr<IWICImagingFactory> factory = Factory();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.Path("page.bmp");
        render_test::WriteFile(path, MakeBmp(c.shape));
        ComPtr<IWICBitmap> bitmap;
        ASSERT_EQ(Load(factory.Get(), path, bitmap), S_OK);
        UINT width = 0;
        UINT height = 0;
        ASSERT_EQ(bitmap->GetSize(&width, &height), S_OK);
        EXPECT_EQ(int(width), c.shape.width);
        EXPECT_EQ(height, 2u);
        WICPixelFormatGUID format{};
        ASSERT_EQ(bitmap->GetPixelFormat(&format), S_OK);
        EXPECT_TRUE(format == c.format);
        double dpiX = 0;
        double dpiY = 0;
        ASSERT_EQ(bitmap->GetResolution(&dpiX, &dpiY), S_OK);
        EXPECT_NEAR(dpiX, 600, 0.01);
        EXPECT_NEAR(dpiY, 300, 0.01);

        const UINT pixelBytes = c.fourthByte < 0 ? 3 : 4;
        std::vector<BYTE> pixels(std::size_t(width) * height * pixelBytes);
        ASSERT_EQ(bitmap->CopyPixels(nullptr, width * pixelBytes, UINT(pixels.size()), pixels.data()), S_OK);
        for (UINT y = 0; y < height; ++y)
        {
            for (UINT x = 0; x < width; ++x)
            {
                const BYTE* pixel = pixels.data() + (std::size_t(y) * width + x) * pixelBytes;
                EXPECT_EQ(pixel[0], 10 * x + y) << x << "," << y;
                EXPECT_EQ(pixel[1], 100 + y);
                EXPECT_EQ(pixel[2], 200);
                if (c.fourthByte >= 0)
                {
                    EXPECT_EQ(pixel[3], c.fourthByte);
                }
            }
        }
    }
}

TEST(BmpDecoderTest, RefusesWhatItCannotRead)
{
    struct Case
    {
        const char* what;
        Bytes file;
        HRESULT expected;
    };
    BmpShape eightBit;
    eightBit.bits = 8;
    BmpShape runLength;
    runLength.compression = 1;
    BmpShape coreHeader;
    coreHeader.headerSize = 12;
    BmpShape noWidth;
    noWidth.width = 0;
    BmpShape twoPlanes;
    twoPlanes.planes = 2;
    BmpShape oddMasks;
    oddMasks.compression = 3;
    oddMasks.headerSize = 56;
    oddMasks.masks[0] = 0x000000FF;
    oddMasks.masks[2] = 0x00FF0000;
    Bytes truncated = MakeBmp(BmpShape{});
    truncated.pop_back();
    // The whole file header and the info header's size, but not the rest of the info header.
    Bytes cutInsideInfoHeader = MakeBmp(BmpShape{});
    cutInsideInfoHeader.resize(14 + 20);
    Bytes offsetInsideHeader = MakeBmp(BmpShape{});
    Put32(offsetInsideHeader, 10, 20);
    const Case cases[] = {
        {"not a BMP at all", render_test::ToBytes("GIF89a and so on"), WINCODEC_ERR_COMPONENTNOTFOUND},
        {"an empty file", {}, WINCODEC_ERR_COMPONENTNOTFOUND},
        {"a file cut inside its file header", render_test::ToBytes("BM\x10\0\0\0"s), WINCODEC_ERR_BADHEADER},
        {"a file cut inside its info header", cutInsideInfoHeader, WINCODEC_ERR_BADHEADER},
        {"8 bits a pixel", MakeBmp(eightBit), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"run-length compression", MakeBmp(runLength), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"masks in another order", MakeBmp(oddMasks), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"an OS/2 core header", MakeBmp(coreHeader), WINCODEC_ERR_BADHEADER},
        {"no width", MakeBmp(noWidth), WINCODEC_ERR_BADHEADER},
        {"two planes", MakeBmp(twoPlanes), WINCODEC_ERR_BADHEADER},
        {"pixels said to start inside the headers", offsetInsideHeader, WINCODEC_ERR_BADHEADER},
        {"one byte short of its last line", truncated, WINCODEC_ERR_BADIMAGE},
    };
    const render_test::ScratchFolder scratch;
    const ComPtr<IWICImagingFactory> factory = Factory();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.Path("page.bmp");
        render_test::WriteFile(path, c.file);
        ComPtr<IWICBitmap> bitmap;
        EXPECT_EQ(Load(factory.Get(), path, bitmap), c.expected);
        EXPECT_EQ(bitmap.Get(), nullptr);
    }
    ComPtr<IWICBitmap> bitmap;
    EXPECT_EQ(Load(factory.Get(), scratch.Path("missing.bmp"), bitmap), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Load(factory.Get(), scratch.Path(""), bitmap), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

TEST(BmpDecoderTest, CopiesBandsOfALargePage)
{
    // An A4 page at 150 dpi: bands are read from the file as they are asked for.
    BmpShape page;
    page.width = 1240;
    page.height = 1754;
    const render_test::ScratchFolder scratch;
    const std::string path = scratch.Path("page.bmp");
    Bytes bmp = MakeBmp(page);
    render_test::WriteFile(path, bmp);
    const ComPtr<IWICImagingFactory> factory = Factory();
    ComPtr<IWICBitmapDecoder> decoder;
    ASSERT_EQ(factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                                 WICDecodeMetadataCacheOnDemand, &decoder),
              S_OK);
    UINT frames = 0;
    ASSERT_EQ(decoder->GetFrameCount(&frames), S_OK);
    EXPECT_EQ(frames, 1u);
    ComPtr<IWICBitmapFrameDecode> frame;
    EXPECT_EQ(decoder->GetFrame(1, &frame), WINCODEC_ERR_FRAMEMISSING);
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    decoder = nullptr;  // the frame keeps the file

    const WICRect band{0, 1000, 1240, 3};
    constexpr std::size_t kStride = std::size_t{1240} * 4;
    std::vector<BYTE> pixels(kStride * 3);
    ASSERT_EQ(frame->CopyPixels(&band, UINT(kStride), UINT(pixels.size()), pixels.data()), S_OK);
    // Line 1001 of the page, pixel 7: blue (70 + 1001) mod 256, green (100 + 1001) mod 256.
    const BYTE* pixel = pixels.data() + kStride + std::size_t{7} * 4;
    EXPECT_EQ(pixel[0], BYTE(70 + 1001));
    EXPECT_EQ(pixel[1], BYTE(100 + 1001));
    EXPECT_EQ(pixel[3], 0xFF);
}

}  // namespace

// The fallback raster source: a bitmap such as the rasteriser program leaves, cut into bands with the white margin
// painted, and what reaches the next stage.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "FilterLiveness.h"
#include "PrintTicketParams.h"
#include "XpsToRasterFilterCom.h"

namespace
{

using Microsoft::WRL::ComPtr;
using teskrender::XpsToRasterFilterCom;

constexpr std::uint32_t kMargin = 94;
constexpr std::uint8_t kWhite = 0xFF;

// Never white, and different in every channel, so that a pixel out of place or a channel mixed up shows.
std::uint8_t Channel(std::uint32_t x, std::uint32_t y, std::uint32_t channel)
{
    return static_cast<std::uint8_t>((x * 7 + y * 13 + channel * 29) % 251);
}

ComPtr<IWICBitmap> PatternBitmap(std::uint32_t width, std::uint32_t height, REFWICPixelFormatGUID format)
{
    ComPtr<IWICImagingFactory> factory;
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                               reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IWICBitmap> bitmap;
    EXPECT_EQ(factory->CreateBitmap(width, height, format, WICBitmapCacheOnLoad, &bitmap), S_OK);
    ComPtr<IWICBitmapLock> lock;
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, &lock), S_OK);
    UINT stride = 0;
    UINT size = 0;
    BYTE* data = nullptr;
    lock->GetStride(&stride);
    lock->GetDataPointer(&size, &data);
    const std::uint32_t bytesPerPixel = format == GUID_WICPixelFormat24bppBGR ? 3 : 4;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            for (std::uint32_t c = 0; c < bytesPerPixel; ++c)
            {
                data[std::size_t{y} * stride + std::size_t{x} * bytesPerPixel + c] = Channel(x, y, c);
            }
        }
    }
    return bitmap;
}

// What reached the next stage.
class RecordingStage final : public teskrender::rasterfilter::IRasterFilter
{
public:
    bool StartDocument() override { return true; }
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const teskrender::rasterfilter::IPageConfiguration& configuration) override
    {
        width = information.GetWidth();
        height = information.GetHeight();
        stride = information.GetStride();
        dataSize = information.GetDataSize();
        pageIndex = configuration.GetPageIndex();
        blank = configuration.IsBlankPage();
        return true;
    }
    bool WriteRasterBlock(const base::imaging::IRasterImage& band) override
    {
        bandHeights.push_back(band.GetHeight());
        bandDataSizes.push_back(band.GetDataSize());
        EXPECT_EQ(band.GetStride(), band.GetWidth() * 4);
        EXPECT_EQ(band.GetImageType(), 0u);
        EXPECT_EQ(band.GetBitsPerPixel(), 32u);
        pixels.insert(pixels.end(), band.GetData(), band.GetData() + band.GetDataSize());
        return bandHeights.size() != refuseBand;
    }
    bool EndPage() override { return true; }
    bool EndDocument() override { return true; }

    std::size_t refuseBand = 0;  // 1-based; 0 accepts every band
    std::uint32_t width = 0, height = 0, stride = 0, dataSize = 0, pageIndex = 0;
    bool blank = false;
    std::vector<std::uint32_t> bandHeights;
    std::vector<std::uint32_t> bandDataSizes;
    std::vector<std::uint8_t> pixels;
};

bool InMargin(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    return x < kMargin || y < kMargin || x + kMargin >= width || y + kMargin >= height;
}

// Every pixel of the page: white in the margin, the bitmap's own elsewhere (opaque where it had no alpha).
void ExpectPage(const RecordingStage& stage, std::uint32_t width, std::uint32_t height, bool opaque)
{
    ASSERT_EQ(stage.pixels.size(), std::size_t{width} * height * 4);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint8_t* pixel = &stage.pixels[(std::size_t{y} * width + x) * 4];
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const std::uint8_t expected =
                    InMargin(x, y, width, height) || (c == 3 && opaque) ? kWhite : Channel(x, y, c);
                if (pixel[c] != expected && ++wrong <= 3)
                {
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(pixel[c]) << " where "
                                  << int(expected) << " belongs";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

struct BandCase
{
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint32_t> bands;
};

TEST(XpsToRasterFilterCom, CutsTheBitmapIntoBandsOf32MiBWithTheMarginWhite)
{
    const BandCase cases[] = {
        // A4 at 600 dpi: 0x800000 / 4961 = 1690 lines a band.
        {4961, 7016, {1690, 1690, 1690, 1690, 256}},
        // Wider than high, as a landscape page drawn at its own size: the last band is shorter than the margin.
        {6600, 5100, {1271, 1271, 1271, 1271, 16}},
        // A height that is a whole number of bands has no empty band after them.
        {4096, 4096, {2048, 2048}},
        // Smaller than the two margins: white all over.
        {150, 120, {120}},
    };
    teskrender::PrintTicketParams params;
    for (const BandCase& page : cases)
    {
        SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
        RecordingStage stage;
        teskrender::FilterLiveness liveness;
        XpsToRasterFilterCom source(&stage, liveness);
        const ComPtr<IWICBitmap> bitmap = PatternBitmap(page.width, page.height, GUID_WICPixelFormat32bppBGRA);
        ASSERT_TRUE(source.StartPageAndWriteRasterBlock(bitmap.Get(), params, 7, true));
        EXPECT_EQ(stage.width, page.width);
        EXPECT_EQ(stage.height, page.height);
        EXPECT_EQ(stage.stride, page.width * 4);
        EXPECT_EQ(stage.dataSize, page.width * 4 * page.height);
        EXPECT_EQ(stage.pageIndex, 7u);
        EXPECT_TRUE(stage.blank);
        EXPECT_EQ(stage.bandHeights, page.bands);
        ExpectPage(stage, page.width, page.height, false);
    }
}

TEST(XpsToRasterFilterCom, WidensA24BitBitmapToOpaque32BitPixels)
{
    teskrender::PrintTicketParams params;
    RecordingStage stage;
    teskrender::FilterLiveness liveness;
    XpsToRasterFilterCom source(&stage, liveness);
    // An odd width, so that the bitmap's lines have padding that must not reach the page.
    const ComPtr<IWICBitmap> bitmap = PatternBitmap(301, 257, GUID_WICPixelFormat24bppBGR);
    ASSERT_TRUE(source.StartPageAndWriteRasterBlock(bitmap.Get(), params, 0, false));
    EXPECT_EQ(stage.stride, 301u * 4);
    ExpectPage(stage, 301, 257, true);
}

TEST(XpsToRasterFilterCom, ARefusedBandEndsThePageAndABitmapTooWideIsRefused)
{
    teskrender::PrintTicketParams params;
    RecordingStage stage;
    stage.refuseBand = 1;
    teskrender::FilterLiveness liveness;
    XpsToRasterFilterCom source(&stage, liveness);
    const ComPtr<IWICBitmap> bitmap = PatternBitmap(4096, 4096, GUID_WICPixelFormat32bppBGRA);
    EXPECT_FALSE(source.StartPageAndWriteRasterBlock(bitmap.Get(), params, 0, false));
    EXPECT_EQ(stage.bandHeights.size(), 1u);

    // Not one line of 4-byte pixels fits 32 MiB.
    RecordingStage untouched;
    XpsToRasterFilterCom wide(&untouched, liveness);
    const ComPtr<IWICBitmap> tooWide = PatternBitmap(0x800001, 1, GUID_WICPixelFormat32bppBGRA);
    EXPECT_THROW(wide.StartPageAndWriteRasterBlock(tooWide.Get(), params, 0, false), std::runtime_error);
    EXPECT_EQ(untouched.width, 0u);
}

}  // namespace

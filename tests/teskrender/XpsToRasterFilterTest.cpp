// The rasterisation stage with the host's rasterization service: pages of the sample job drawn in bands, put
// together and compared with one whole band and with mutool's drawing of the same page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakePipeline.h"
#include "FilterLiveness.h"
#include "FixedPageParams.h"
#include "WhitenBandEdges.h"
#include "XpsRasterSplitter.h"
#include "XpsToRasterFilter.h"
#include "render/RasterizationService.h"
#include "xps/PackageReader.h"

namespace
{

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;
using teskrender::PageSettings;

// 210 x 297 mm at 600 dots an inch: 210 / 25.4 x 600 = 4960.6 and 297 / 25.4 x 600 = 7015.7, both
// rounded up to whole pixels. The margin is rounded the same way, 4.1 / 25.4 x 600 = 96.9, which
// gives 97.
constexpr std::uint32_t kA4Width600 = 4961;   // pixels
constexpr std::uint32_t kA4Height600 = 7016;  // lines
constexpr std::uint32_t kMargin600 = 97;      // pixels of 4.1 mm
constexpr std::int32_t kUnscaled = 6;         // PageScaling None

// What reached the next stage: the page's description and every band, put together line by line.
class RecordingStage final : public teskrender::rasterfilter::IRasterFilter
{
public:
    bool StartDocument() override { return true; }
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const teskrender::rasterfilter::IPageConfiguration& configuration) override
    {
        // Counted before the answer is given, so a page that this stage refuses still counts as
        // started.
        ++pagesStarted;
        width = information.GetWidth();
        height = information.GetHeight();
        stride = information.GetStride();
        dataSize = information.GetDataSize();
        bitsPerPixel = information.GetBitsPerPixel();
        pageNumber = configuration.GetPageNumber();
        media = configuration.GetMediaSizeInfo();
        mediaSizeId = configuration.GetMediaSizeId();
        return acceptPage;
    }
    bool WriteRasterBlock(const base::imaging::IRasterImage& band) override
    {
        bandHeights.push_back(band.GetHeight());
        // Copied line by line so that padding at the end of a band's lines is dropped. Pixel x of
        // line y then starts at (y x width + x) x 4 whatever stride the band has, and the checks
        // below index by that.
        for (std::uint32_t y = 0; y < band.GetHeight(); ++y)
        {
            const std::uint8_t* line = band.GetData() + std::size_t{y} * band.GetStride();
            pixels.insert(pixels.end(), line, line + std::size_t{band.GetWidth()} * 4);
        }
        // Runs after the band has been stored, so a test that stops the work from here still finds
        // this band recorded. An empty std::function throws when called, hence the check.
        if (onBand)
        {
            onBand();
        }
        // The band is already counted here, so the size is at least 1 and a refuseBand of 0 never
        // matches. With refuseBand 2 the first band is accepted and the second is stored but
        // refused.
        return bandHeights.size() != refuseBand;
    }
    bool EndPage() override { return true; }
    bool EndDocument() override { return true; }

    bool acceptPage = true;
    std::size_t refuseBand = 0;  // 1-based; 0 accepts every band
    std::function<void()> onBand;

    int pagesStarted = 0;
    std::uint32_t width = 0, height = 0, stride = 0, dataSize = 0, pageNumber = 0, mediaSizeId = 0;
    std::uint16_t bitsPerPixel = 0;
    teskrender::rasterfilter::MediaSizeInfo media;
    std::vector<std::uint32_t> bandHeights;
    std::vector<std::uint8_t> pixels;  // BGRA, width x 4 bytes a line
};

// The sample job's pages, read once for all tests.
class SampleJob
{
public:
    // Built on the first call and kept until the process exits, so the package is read once
    // however many tests run.
    static SampleJob& Get()
    {
        static SampleJob job;
        return job;
    }
    // The pointer is borrowed: the job keeps the reference. The index counts from 0, and one past
    // the last page throws std::out_of_range.
    IFixedPage* Page(std::size_t index) const { return m_pages.at(index).Get(); }

private:
    SampleJob()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_folder = fs::temp_directory_path() / ("rasterstage-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        m_store = host::xps::PartStore::Create(m_folder.string());
        host::xps::PackageReader reader(SAMPLE_JOB, m_store);
        while (const ComPtr<IUnknown> part = reader.Next())
        {
            ComPtr<IFixedPage> page;
            // Parts that are not fixed pages are passed over, and the pages keep the order in
            // which the reader hands them out. The loop ends at the first null part.
            if (SUCCEEDED(part.As(&page)))
            {
                m_pages.push_back(page);
            }
        }
    }
    ~SampleJob()
    {
        // The order matters: the pages go first, then the store, and only then the folder the
        // store was created on.
        m_pages.clear();
        m_store.reset();
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    fs::path m_folder;
    std::shared_ptr<host::xps::PartStore> m_store;
    std::vector<ComPtr<IFixedPage>> m_pages;
};

// Gives each test its own factory, property bag and liveness object, so a test that stops the
// filter leaves nothing stopped for the next one. A fatal failure in SetUp keeps the test body
// from running.
class XpsToRasterFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_factory = host::render::CreateRasterizationFactory();
        ASSERT_TRUE(m_factory);
        VARIANT value{};
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        // Get adds no reference, so the VARIANT only borrows the factory and must not be passed to
        // VariantClear, which would release it. m_factory is declared before the bag and so
        // outlives it.
        value.punkVal = m_factory.Get();
        ASSERT_EQ(m_bag.AddProperty(L"MS_IXpsRasterizationFactory", &value), S_OK);
        // Attach adds no reference of its own; the smart pointer takes over the one that the new
        // object is created with.
        m_liveness.Attach(new teskrender::FilterLiveness);
    }

    // Only the scaling is set. The media size stays at the default, which the first test below
    // sees arrive as 2100 x 2970.
    static PageSettings A4Unscaled()
    {
        PageSettings settings;
        settings.scalingId = kUnscaled;
        return settings;
    }

    ComPtr<IXpsRasterizationFactory> m_factory;
    testing_support::FakePropertyBag m_bag;
    ComPtr<teskrender::FilterLiveness> m_liveness;
};

// The rectangle includes x0 and y0 but not x1 and y1, and an empty one counts as white. Alpha must
// be 0xFF too. Nothing checks the bounds, so the rectangle must lie within the lines recorded so
// far.
bool AllWhite(const RecordingStage& stage, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1)
{
    for (std::uint32_t y = y0; y < y1; ++y)
    {
        for (std::uint32_t x = x0; x < x1; ++x)
        {
            const std::uint8_t* pixel = &stage.pixels[(std::size_t{y} * stage.width + x) * 4];
            if (pixel[0] != 0xFF || pixel[1] != 0xFF || pixel[2] != 0xFF || pixel[3] != 0xFF)
            {
                return false;
            }
        }
    }
    return true;
}

// A picture to look at by eye, when asked for through the environment.
void WriteBandForViewing(const RecordingStage& stage)
{
    const char* path = std::getenv("TESK_WRITE_FIRST_BAND");
    if (!path || stage.bandHeights.empty())
    {
        return;
    }
    std::ofstream out(path, std::ios::binary);
    // The header gives the height of the first band only, so the loop stops there although the
    // pixels of later bands follow in the same vector.
    out << "P6\n" << stage.width << " " << stage.bandHeights[0] << "\n255\n";
    for (std::size_t i = 0; i < std::size_t{stage.width} * stage.bandHeights[0]; ++i)
    {
        const std::uint8_t* pixel = &stage.pixels[i * 4];
        // The picture format wants red, green, blue while the pixels are stored blue first, so the
        // bytes go out in the order 2, 1, 0 and alpha is left out.
        out.put(static_cast<char>(pixel[2])).put(static_cast<char>(pixel[1])).put(static_cast<char>(pixel[0]));
    }
}

TEST_F(XpsToRasterFilterTest, DrawsAnA4PageInFiveBandsWithAWhiteMargin)
{
    RecordingStage stage;
    teskrender::XpsToRasterFilter filter(&stage, &m_bag, *m_liveness.Get());
    PageSettings settings = A4Unscaled();
    ASSERT_TRUE(filter.StartPageAndWriteRasterBlock(SampleJob::Get().Page(0), settings, 4, false));
    WriteBandForViewing(stage);

    EXPECT_EQ(stage.width, kA4Width600);
    EXPECT_EQ(stage.height, kA4Height600);
    EXPECT_EQ(stage.stride, 19848u);  // 4961 x 4 rounded up to 8 bytes
    EXPECT_EQ(stage.dataSize, 19848u * kA4Height600);
    EXPECT_EQ(stage.bitsPerPixel, 32);
    // The page index passed in is 4 and counts from 0, so the page number is 5.
    EXPECT_EQ(stage.pageNumber, 5u);
    // In tenths of a millimetre: 2100 is the 210 mm of A4.
    EXPECT_EQ(stage.media.width, 2100u);
    EXPECT_EQ(stage.media.height, 2970u);
    EXPECT_EQ(stage.media.orientationCode, 0u);  // portrait
    EXPECT_EQ(stage.media.feedFlag, 1u);
    EXPECT_EQ(stage.media.unitCode, 2u);
    EXPECT_EQ(stage.mediaSizeId, 9u);
    // Four bands of 1690 lines make 6760, and the 256 left over bring the page to 7016.
    EXPECT_EQ(stage.bandHeights, (std::vector<std::uint32_t>{1690, 1690, 1690, 1690, 256}));

    EXPECT_TRUE(AllWhite(stage, 0, 0, kA4Width600, kMargin600));
    EXPECT_TRUE(AllWhite(stage, 0, kA4Height600 - kMargin600, kA4Width600, kA4Height600));
    EXPECT_TRUE(AllWhite(stage, 0, 0, kMargin600, kA4Height600));
    EXPECT_TRUE(AllWhite(stage, kA4Width600 - kMargin600, 0, kA4Width600, kA4Height600));
    // The page's top-left mark (a square at 32 units) lies inside the margin's edge, and the text is drawn.
    EXPECT_FALSE(AllWhite(stage, kMargin600, kMargin600, kA4Width600 - kMargin600, kA4Height600 - kMargin600));
}

TEST_F(XpsToRasterFilterTest, BandsPutTogetherEqualOneWholeBand)
{
    RecordingStage stage;
    teskrender::XpsToRasterFilter filter(&stage, &m_bag, *m_liveness.Get());
    ASSERT_TRUE(filter.StartPageAndWriteRasterBlock(SampleJob::Get().Page(2), A4Unscaled(), 0, false));
    // Without several bands there would be no seams to compare, and the index into bandHeights
    // below relies on there being at least one.
    ASSERT_EQ(stage.bandHeights.size(), 5u);

    // The same page drawn once, in a band as tall as the page.
    const base::xps::FixedPageParams page(SampleJob::Get().Page(2));
    ComPtr<IXpsRasterizer> rasterizer;
    ASSERT_EQ(m_factory->CreateRasterizer(page.GetPage(), 600, XPSRAS_RENDERING_MODE_ALIASED,
                                          XPSRAS_RENDERING_MODE_ALIASED, &rasterizer),
              S_OK);
    base::imaging::XpsRasterSplitter whole(rasterizer.Get(), {0, 0, kA4Width600, kA4Height600}, 0xFFFFFFFF,
                                           m_liveness.Get());
    ComPtr<IWICBitmap> bitmap;
    ASSERT_TRUE(whole.Next(bitmap));
    base::imaging::LockedBitmap locked = base::imaging::WicBitmapUtility::LockBitmap(bitmap.Get());
    // Shows that the splitter gave the whole page in one piece; a reference that was itself cut
    // into bands would prove nothing.
    ASSERT_EQ(locked.height, kA4Height600);
    // The recorded bands already have their margin painted white, so the reference needs the same
    // before the two are compared.
    base::imaging::WhitenBandEdges(locked, kA4Height600, 0, 600, 600);
    // Both pictures must be packed at 4961 x 4 = 19844 bytes a line, because one byte offset is
    // used for both below. The size check after it keeps that offset inside the reference.
    ASSERT_EQ(locked.stride, kA4Width600 * 4);
    ASSERT_EQ(stage.pixels.size(), std::size_t{locked.stride} * locked.height);
    // The first band is drawn from the same origin as the whole page and must be the same to the byte. Lower
    // bands are drawn shifted by whole lines, and the drawing may then decide an edge pixel the other way; a
    // fault of the banding itself (a lost, doubled or shifted line) would differ in thousands of pixels.
    const std::size_t firstBandBytes = std::size_t{locked.stride} * stage.bandHeights[0];
    std::size_t differingPixels = 0;
    std::size_t differingInFirstBand = 0;
    for (std::size_t i = 0; i < stage.pixels.size(); i += 4)
    {
        // Four bytes are one pixel, alpha included, so a pixel that differs in several channels
        // counts once.
        const bool differs = std::memcmp(&stage.pixels[i], &locked.data[i], 4) != 0;
        differingPixels += differs;
        differingInFirstBand += differs && i < firstBandBytes;
    }
    EXPECT_EQ(differingInFirstBand, 0u);
    // The page has 4961 x 7016 = 34,806,376 pixels, so the limit is 3480: less than one line of
    // the page, which is why even a single lost line with marks below it shows.
    EXPECT_LT(differingPixels, std::size_t{kA4Width600} * kA4Height600 / 10000) << differingPixels;
    std::printf("bands against one band: %zu of %u pixels differ\n", differingPixels, kA4Width600 * kA4Height600);
    // The lock is let go before the same bitmap pointer is handed to Next again. locked.data must
    // not be used after this.
    locked.lock.Reset();
    EXPECT_FALSE(whole.Next(bitmap));
}

// mutool's drawing of a page, without anti-aliasing, as RGB bytes.
struct Picture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// The page number counts from 1. If the command fails or its output can't be read in full, the
// picture comes back empty with width 0, and the caller's size checks then fail.
Picture DrawWithMutool(int pageNumber, int dpi)
{
    const fs::path output = fs::temp_directory_path() / ("rasterstage-mutool-" + std::to_string(::getpid()) + ".ppm");
    const std::string command = std::string(MUTOOL) + " draw -q -A 0 -r " + std::to_string(dpi) + " -o " +
                                output.string() + " " + SAMPLE_JOB + " " + std::to_string(pageNumber);
    Picture picture;
    if (std::system(command.c_str()) != 0)
    {
        return picture;
    }
    std::ifstream in(output, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    // Takes the single whitespace character between the header and the pixels, which >> leaves
    // unread. Without it all colour bytes would be shifted by one.
    in.get();
    picture.rgb.resize(std::size_t{picture.width} * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    // A file that did not open or ended early leaves the stream failed, so a partly filled picture
    // is never returned.
    if (magic != "P6" || maximum != 255 || !in)
    {
        picture = {};
    }
    fs::remove(output);
    return picture;
}

TEST_F(XpsToRasterFilterTest, MatchesMutoolInsideTheMargin)
{
    const struct
    {
        std::size_t page;
    } kPages[] = {{0}, {1}};
    for (const auto& c : kPages)
    {
        SCOPED_TRACE(c.page + 1);
        RecordingStage stage;
        teskrender::XpsToRasterFilter filter(&stage, &m_bag, *m_liveness.Get());
        ASSERT_TRUE(filter.StartPageAndWriteRasterBlock(SampleJob::Get().Page(c.page), A4Unscaled(), 0, false));
        // The colours of the service and of mutool may part by a few steps (mutool here converts colour without
        // colour profiles); an edge pixel may fall the other way. A misplaced or missing mark differs far more.
        constexpr int kColourTolerance = 8;
        // mutool takes the page size in whole XPS units (793 x 1122 here), so its picture stops a few pixels short
        // of the media; both start at the page's corner at the same resolution.
        const Picture reference = DrawWithMutool(static_cast<int>(c.page + 1), 600);
        // 793 units of 1/96 inch are 4956 pixels at 600 dpi and 1122 are 7012, both within the 10
        // allowed. The upper limits below matter as well: the loops run to the reference's size
        // and index our pixels with the same x and y.
        ASSERT_GT(reference.width, kA4Width600 - 10);
        ASSERT_GT(reference.height, kA4Height600 - 10);
        ASSERT_LE(reference.width, kA4Width600);
        ASSERT_LE(reference.height, kA4Height600);

        std::size_t compared = 0;
        std::size_t differing = 0;
        std::size_t inked = 0;
        // Starts and stops a margin's width from the edges, since our page is painted white there
        // and the reference is not. The sizes are unsigned, so the subtraction relies on the
        // checks above.
        for (std::uint32_t y = kMargin600; y < reference.height - kMargin600; ++y)
        {
            for (std::uint32_t x = kMargin600; x < reference.width - kMargin600; ++x)
            {
                // Each picture is indexed by its own width, as the reference's lines are a little
                // shorter than ours.
                const std::uint8_t* ours = &stage.pixels[(std::size_t{y} * kA4Width600 + x) * 4];
                const std::uint8_t* theirs = &reference.rgb[(std::size_t{y} * reference.width + x) * 3];
                ++compared;
                // Counted on the reference so that two blank pages can't pass as a match.
                inked += theirs[0] != 0xFF || theirs[1] != 0xFF || theirs[2] != 0xFF;
                bool differs = false;
                for (int channel = 0; channel < 3; ++channel)
                {
                    // Ours is stored blue first and the reference red first, so channel 0 is
                    // compared with our byte 2. A difference of 8 still passes and 9 counts. The
                    // bytes are widened to int so that the difference can be negative.
                    differs |= std::abs(int{ours[2 - channel]} - int{theirs[channel]}) > kColourTolerance;
                }
                differing += differs;
            }
        }
        EXPECT_GT(inked, compared / 1000) << "the reference page is blank";
        EXPECT_LT(differing, compared / 10000) << differing << " of " << compared << " pixels differ";
        std::printf("page %zu against mutool: %zu of %zu pixels differ, %zu inked\n", c.page + 1, differing, compared,
                    inked);
    }
}

TEST_F(XpsToRasterFilterTest, StoppingTheFilterStopsTheNextBand)
{
    RecordingStage stage;
    // Called from inside WriteRasterBlock, which still accepts the band. The page therefore ends
    // because drawing the second band fails, not because the stage refused.
    stage.onBand = [this] { m_liveness->Stop(); };
    teskrender::XpsToRasterFilter filter(&stage, &m_bag, *m_liveness.Get());
    try
    {
        filter.StartPageAndWriteRasterBlock(SampleJob::Get().Page(0), A4Unscaled(), 0, false);
        // Reached only if the call returns normally. FAIL then leaves the test by returning, so
        // the handler below does not see it.
        FAIL() << "the page went on";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("RasterizeRect failed."), std::string::npos) << error.what();
    }
    EXPECT_EQ(stage.bandHeights.size(), 1u);
    // The stop lasts: asking again after the page has failed still gives the error. HRESULT is
    // signed and the literal is not, hence the conversion.
    EXPECT_EQ(m_liveness->Continue(), HRESULT(0x8007003F));
}

TEST_F(XpsToRasterFilterTest, ARefusalStopsThePage)
{
    RecordingStage refusesPage;
    refusesPage.acceptPage = false;
    teskrender::XpsToRasterFilter first(&refusesPage, &m_bag, *m_liveness.Get());
    // A refusal is reported by returning false, unlike a failure to draw, which throws.
    EXPECT_FALSE(first.StartPageAndWriteRasterBlock(SampleJob::Get().Page(0), A4Unscaled(), 0, false));
    EXPECT_EQ(refusesPage.pagesStarted, 1);
    EXPECT_TRUE(refusesPage.bandHeights.empty());

    RecordingStage refusesBand;
    refusesBand.refuseBand = 2;
    teskrender::XpsToRasterFilter second(&refusesBand, &m_bag, *m_liveness.Get());
    EXPECT_FALSE(second.StartPageAndWriteRasterBlock(SampleJob::Get().Page(0), A4Unscaled(), 0, false));
    // The page would have five bands, so a count of two shows that none was sent after the refused
    // one.
    EXPECT_EQ(refusesBand.bandHeights.size(), 2u);
}

TEST_F(XpsToRasterFilterTest, AnEmptyPageIsRefusedBeforeItStarts)
{
    RecordingStage stage;
    teskrender::XpsToRasterFilter filter(&stage, &m_bag, *m_liveness.Get());
    PageSettings settings = A4Unscaled();
    // With no width there is nothing to draw. The exception has to come before StartPage, so that
    // the next stage is not left with a page that was begun and never ended.
    settings.mediaWidth = 0;
    EXPECT_THROW(filter.StartPageAndWriteRasterBlock(SampleJob::Get().Page(0), settings, 0, false), std::runtime_error);
    EXPECT_EQ(stage.pagesStarted, 0);
}

TEST_F(XpsToRasterFilterTest, TheFactoryMustBeInThePropertyBag)
{
    RecordingStage stage;
    // The constructor is what looks up the factory, so building the filter is enough. If it
    // succeeds, the text returned matches neither expected message and the check fails.
    const auto messageOf = [&](testing_support::FakePropertyBag& bag) -> std::string
    {
        try
        {
            teskrender::XpsToRasterFilter filter(&stage, &bag, *m_liveness.Get());
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return "no error";
    };
    testing_support::FakePropertyBag empty;
    EXPECT_NE(messageOf(empty).find("GetProperty failed."), std::string::npos);

    testing_support::FakePropertyBag wrong;
    VARIANT value{};
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    // A COM object that is there under the right name but is not a factory: the lookup succeeds
    // and the failure moves on to QueryInterface.
    value.punkVal = m_liveness.Get();
    ASSERT_EQ(wrong.AddProperty(L"MS_IXpsRasterizationFactory", &value), S_OK);
    EXPECT_NE(messageOf(wrong).find("QueryInterface failed."), std::string::npos);
}

}  // namespace

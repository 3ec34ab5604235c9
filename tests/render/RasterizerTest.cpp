// The rasterization service: pages drawn in bands, compared with a second opinion, and pages that cannot be drawn
// whole failing.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include <xpsrassvc.h>

#include "TestPages.h"
#include "com/ComObject.h"
#include "render/MarkupGuard.h"
#include "render/RasterizationService.h"

namespace
{

using render_test::BuildPage;
using render_test::Bytes;
using render_test::ComPtr;
using render_test::Drawn;
using render_test::FixedPageMarkup;
using render_test::Picture;
using render_test::Rasterize;
using render_test::ResourceKind;
using render_test::TestPage;
using render_test::ToBytes;

// What the raster filter's liveness object answers once the job is cancelled.
constexpr HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
constexpr const wchar_t* kFontName = L"/Resources/DejaVuSans.ttf";

std::string Glyphs(const std::string& fontUri, double x, double y, double size, const std::string& text,
                   const std::string& fill = "#FF000000")
{
    return "<Glyphs FontUri=\"" + fontUri + "\" FontRenderingEmSize=\"" + std::to_string(size) + "\" OriginX=\"" +
           std::to_string(x) + "\" OriginY=\"" + std::to_string(y) + "\" UnicodeString=\"" + text + "\" Fill=\"" +
           fill + "\"/>";
}

// A text page of 400 x 300 XPS units with a red bar under the text.
TestPage TextPage(const Bytes& font)
{
    TestPage page;
    page.markup = FixedPageMarkup(400, 300,
                                  Glyphs("../../../Resources/DejaVuSans.ttf", 20, 80, 48, "Hello, page") +
                                      "<Path Data=\"M 20,100 L 380,100 L 380,120 L 20,120 Z\" Fill=\"#FFFF0000\"/>");
    page.resources = {{kFontName, ResourceKind::Font, font}};
    return page;
}

std::size_t CountInk(const Picture& picture)
{
    std::size_t ink = 0;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint8_t* p = picture.At(x, y);
            ink += p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
        }
    }
    return ink;
}

std::size_t CountDifferences(const Picture& a, const Picture& b, int offsetX = 0, int offsetY = 0)
{
    std::size_t differences = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x + offsetX, y + offsetY);
            differences += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    }
    return differences;
}

class RasterizerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::optional<Bytes> font = render_test::DejaVuSans();
        if (!font)
        {
            GTEST_SKIP() << "DejaVu Sans is not installed";
        }
        m_font = std::move(*font);
    }

    static constexpr int kBandWidth = 800;
    static constexpr int kBandLines = 250;

    // The text page, and its top band drawn on its own, which holds ink: the tests of band bitmaps compare the
    // bands they are handed with it.
    void BuildInkedBand(ComPtr<IXpsOMPage>& built, Drawn& fresh)
    {
        ASSERT_EQ(BuildPage(TextPage(m_font), built), S_OK);
        fresh = Rasterize(built.Get(), 192, 0, 0, kBandWidth, kBandLines);
        ASSERT_EQ(fresh.hr, S_OK);
        ASSERT_GT(CountInk(fresh.picture), 0u);
    }

    Bytes m_font;
};

TEST_F(RasterizerTest, TextPageMatchesASecondOpinion)
{
    const TestPage page = TextPage(m_font);
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);
    // 400 x 300 XPS units at 192 dpi: 800 x 600 pixels.
    const Drawn drawn = Rasterize(built.Get(), 192, 0, 0, 800, 600);
    ASSERT_EQ(drawn.hr, S_OK);
    render_test::SavePicture(drawn.picture, "text-page");
    EXPECT_GT(CountInk(drawn.picture), 5000u);
    // The bar is red, opaque; the margin white, opaque.
    const std::uint8_t* bar = drawn.picture.At(400, 220);
    EXPECT_EQ(bar[0], 0);
    EXPECT_EQ(bar[1], 0);
    EXPECT_EQ(bar[2], 0xFF);
    EXPECT_EQ(bar[3], 0xFF);
    EXPECT_EQ(drawn.picture.At(5, 5)[3], 0xFF);

    const render_test::ScratchFolder scratch;
    const std::string package = scratch.Path("page.xps");
    render_test::WritePackage(page, package);
    const std::optional<Picture> second = render_test::DrawWithMutool(package, 192, scratch.Path(""));
    if (!second)
    {
        GTEST_SKIP() << "mutool is not there";
    }
    ASSERT_EQ(second->width, 800);
    ASSERT_EQ(second->height, 600);
    EXPECT_EQ(CountDifferences(drawn.picture, *second), 0u);
}

// Stops the drawing at its n-th question, as the raster filter's liveness object does once the job is cancelled.
class StopAfter final : public host::ComObject<IXpsRasterizerNotificationCallback>
{
public:
    explicit StopAfter(int answers) : m_answers(answers) {}
    HRESULT STDMETHODCALLTYPE Continue() override
    {
        if (++m_asked == 1)
        {
            m_firstAsked = std::chrono::steady_clock::now();
        }
        return m_asked <= m_answers ? S_OK : kCancelled;
    }
    int Asked() const { return m_asked; }
    std::chrono::steady_clock::time_point FirstAsked() const { return m_firstAsked; }

private:
    int m_answers;
    int m_asked = 0;
    std::chrono::steady_clock::time_point m_firstAsked;
};

TEST_F(RasterizerTest, BandsTileThePageAndMayStartOutsideIt)
{
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(TextPage(m_font), built), S_OK);
    const Drawn whole = Rasterize(built.Get(), 192, 0, 0, 800, 600);
    ASSERT_EQ(whole.hr, S_OK);

    // Three bands, the last one shorter, as the raster stage cuts a page.
    int top = 0;
    for (const int height : {250, 250, 100})
    {
        const Drawn band = Rasterize(built.Get(), 192, 0, top, 800, height);
        ASSERT_EQ(band.hr, S_OK);
        EXPECT_EQ(CountDifferences(band.picture, whole.picture, 0, top), 0u) << "band at " << top;
        top += height;
    }

    // A window 50 pixels left of and 30 above the page: white there, the page's pixels elsewhere.
    const Drawn shifted = Rasterize(built.Get(), 192, -50, -30, 400, 300);
    ASSERT_EQ(shifted.hr, S_OK);
    render_test::SavePicture(shifted.picture, "band-outside-page");
    for (int y = 0; y < 300; ++y)
    {
        for (int x = 0; x < 400; ++x)
        {
            const std::uint8_t* p = shifted.picture.At(x, y);
            if (x < 50 || y < 30)
            {
                ASSERT_TRUE(p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF) << x << "," << y;
            }
            else
            {
                const std::uint8_t* q = whole.picture.At(x - 50, y - 30);
                ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) << x << "," << y;
            }
        }
    }
    // Wholly beside the page: all white.
    const Drawn beside = Rasterize(built.Get(), 192, 900, 0, 100, 100);
    ASSERT_EQ(beside.hr, S_OK);
    EXPECT_EQ(CountInk(beside.picture), 0u);
}

// One rasterizer draws a page's bands one after another, as the raster stage asks for them.
class BandSequence
{
public:
    explicit BandSequence(IXpsOMPage* page)
    {
        const ComPtr<IXpsRasterizationFactory> factory = host::render::CreateRasterizationFactory();
        EXPECT_EQ(factory->CreateRasterizer(page, 192, XPSRAS_RENDERING_MODE_ALIASED, XPSRAS_RENDERING_MODE_ALIASED,
                                            &m_rasterizer),
                  S_OK);
    }

    ComPtr<IWICBitmap> Band(int x, int y, int width, int height)
    {
        ComPtr<IWICBitmap> band;
        EXPECT_EQ(m_rasterizer->RasterizeRect(x, y, width, height, nullptr, &band), S_OK);
        return band;
    }

private:
    ComPtr<IXpsRasterizer> m_rasterizer;
};

Picture PixelsOf(IWICBitmap* bitmap, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bgra.resize(std::size_t(width) * height * 4);
    EXPECT_EQ(bitmap->CopyPixels(nullptr, UINT(width) * 4, UINT(picture.bgra.size()), picture.bgra.data()), S_OK);
    return picture;
}

// The service draws a band into the bitmap of the last one once nobody else holds it: a band still held keeps its
// pixels, and a band drawn into a used bitmap shows none of the earlier band's ink.
TEST_F(RasterizerTest, BandBitmapsAreReusedOnlyWhenLetGo)
{
    ComPtr<IXpsOMPage> built;
    Drawn fresh;
    ASSERT_NO_FATAL_FAILURE(BuildInkedBand(built, fresh));

    BandSequence bands(built.Get());
    ComPtr<IWICBitmap> inked = bands.Band(0, 0, kBandWidth, kBandLines);
    ASSERT_TRUE(inked);
    ComPtr<IWICBitmap> beside = bands.Band(900, 0, kBandWidth, kBandLines);
    ASSERT_TRUE(beside);
    EXPECT_NE(beside.Get(), inked.Get());
    EXPECT_EQ(CountDifferences(PixelsOf(inked.Get(), kBandWidth, kBandLines), fresh.picture), 0u);
    EXPECT_EQ(CountInk(PixelsOf(beside.Get(), kBandWidth, kBandLines)), 0u);

    // While the caller holds a band it is never drawn into, though the service draws others, and one ahead.
    inked.Reset();
    for (int round = 0; round < 3; ++round)
    {
        const ComPtr<IWICBitmap> again = bands.Band(0, 0, kBandWidth, kBandLines);
        EXPECT_NE(again.Get(), beside.Get());
        EXPECT_EQ(CountDifferences(PixelsOf(again.Get(), kBandWidth, kBandLines), fresh.picture), 0u);
    }
    EXPECT_EQ(CountInk(PixelsOf(beside.Get(), kBandWidth, kBandLines)), 0u);

    // Bands that were let go are drawn into again: a run of bands takes two bitmaps, the one the caller holds
    // and the one drawn ahead.
    beside = nullptr;
    std::set<IWICBitmap*> used;
    for (int top = 0; top < 4 * kBandLines; top += kBandLines)
    {
        used.insert(bands.Band(0, top, kBandWidth, kBandLines).Get());
    }
    EXPECT_LE(used.size(), 2u);
}

// The factory keeps the band bitmaps for its next page: after the first page, no band needs a fresh bitmap. Each
// bitmap handed out is marked, through its resolution, with its page.
TEST_F(RasterizerTest, LaterPagesDrawIntoTheBandsThatEarlierPagesLetGo)
{
    ComPtr<IXpsOMPage> built;
    Drawn fresh;
    ASSERT_NO_FATAL_FAILURE(BuildInkedBand(built, fresh));

    const ComPtr<IXpsRasterizationFactory> factory = host::render::CreateRasterizationFactory();
    constexpr double kFirstMark = 1000;
    for (int page = 0; page < 4; ++page)
    {
        ComPtr<IXpsRasterizer> rasterizer;
        ASSERT_EQ(factory->CreateRasterizer(built.Get(), 192, XPSRAS_RENDERING_MODE_ALIASED,
                                            XPSRAS_RENDERING_MODE_ALIASED, &rasterizer),
                  S_OK);
        // Both bands held to the page's end, so that every page takes two bitmaps, whenever the band drawn
        // ahead is begun.
        ComPtr<IWICBitmap> bands[2];
        for (int top = 0; top < 2 * kBandLines; top += kBandLines)
        {
            ComPtr<IWICBitmap>& band = bands[top / kBandLines];
            ASSERT_EQ(rasterizer->RasterizeRect(0, top, kBandWidth, kBandLines, nullptr, &band), S_OK);
            double mark = 0;
            double unused = 0;
            ASSERT_EQ(band->GetResolution(&mark, &unused), S_OK);
            if (page > 0)
            {
                EXPECT_GE(mark, kFirstMark) << "page " << page << ", line " << top;
            }
            if (top == 0)
            {
                EXPECT_EQ(CountDifferences(PixelsOf(band.Get(), kBandWidth, kBandLines), fresh.picture), 0u) << page;
            }
            ASSERT_EQ(band->SetResolution(kFirstMark + page, kFirstMark + page), S_OK);
        }
    }
}

TEST_F(RasterizerTest, CallbackStopsABand)
{
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(TextPage(m_font), built), S_OK);
    // 600 lines at 192 dpi are three strips of drawing, shared among threads: the service asks before they start,
    // and again while they are drawn (a no there is the next test's), and draws nothing once the answer is no.
    const ComPtr<StopAfter> goOn = host::MakeObject<StopAfter>(100);
    const Drawn drawn = Rasterize(built.Get(), 192, 0, 0, 800, 600, goOn.Get());
    EXPECT_EQ(drawn.hr, S_OK);
    EXPECT_GE(goOn->Asked(), 1);

    const ComPtr<StopAfter> stop = host::MakeObject<StopAfter>(0);
    const Drawn stopped = Rasterize(built.Get(), 192, 0, 0, 800, 600, stop.Get());
    EXPECT_EQ(stopped.hr, kCancelled);
    EXPECT_EQ(stop->Asked(), 1);
}

// A band that takes long to draw is stopped within it: the service asks again while its threads draw, and a no
// stops them at the next element they would draw; likewise while the caller waits for the band drawn ahead. The
// second band of 256 lines at 600 dpi (one strip, which one thread draws) holds 2,000 fills of a polygon of 2,000
// corners that crosses it back and forth: twenty seconds of drawing here, and some minutes under the sanitizers.
TEST_F(RasterizerTest, CallbackStopsABandThatTakesLong)
{
    std::string corners;
    for (int i = 0; i < 2000; ++i)
    {
        corners += std::to_string((i * 7919) % 400) + "," + std::to_string(42 + (i * 104729) % 39) + " ";
    }
    std::string body =
        "<FixedPage.Resources><ResourceDictionary "
        "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\"><PathGeometry "
        "x:Key=\"g\" Figures=\"M 0,42 L " +
        corners + "Z\"/></ResourceDictionary></FixedPage.Resources>";
    for (int i = 0; i < 2000; ++i)
    {
        body += "<Path Data=\"{StaticResource g}\" Fill=\"#08000000\"/>";
    }
    TestPage page;
    page.markup = FixedPageMarkup(400, 300, body);
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);
    constexpr int kWidth = 2500;
    constexpr int kLines = 256;

    // Drawn at the caller's asking: the first question comes as the drawing starts, the no at the second.
    const ComPtr<StopAfter> stop = host::MakeObject<StopAfter>(1);
    const Drawn stopped = Rasterize(built.Get(), 600, 0, kLines, kWidth, kLines, stop.Get());
    EXPECT_EQ(stopped.hr, kCancelled);
    EXPECT_EQ(stop->Asked(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - stop->FirstAsked(), std::chrono::seconds(5));

    // Drawn ahead while the caller had the first band: the no comes at the first question.
    const ComPtr<IXpsRasterizationFactory> factory = host::render::CreateRasterizationFactory();
    ComPtr<IXpsRasterizer> rasterizer;
    ASSERT_EQ(factory->CreateRasterizer(built.Get(), 600, XPSRAS_RENDERING_MODE_ALIASED, XPSRAS_RENDERING_MODE_ALIASED,
                                        &rasterizer),
              S_OK);
    ComPtr<IWICBitmap> first;
    ASSERT_EQ(rasterizer->RasterizeRect(0, 0, kWidth, kLines, nullptr, &first), S_OK);
    const ComPtr<StopAfter> stopAhead = host::MakeObject<StopAfter>(0);
    ComPtr<IWICBitmap> second;
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(rasterizer->RasterizeRect(0, kLines, kWidth, kLines, stopAhead.Get(), &second), kCancelled);
    EXPECT_EQ(stopAhead->Asked(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
}

TEST_F(RasterizerTest, ImagesDictionariesAndProfilesAreDrawn)
{
    // A 2 x 2 image (red, green / blue, white) stretched over 100 x 100 units at the top left; a square filled
    // with a brush from a remote dictionary; a square in a colour of a profile.
    const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::string dictionary =
        "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
        "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
        "<SolidColorBrush x:Key=\"Teal\" Color=\"#FF008080\"/></ResourceDictionary>";
    TestPage page;
    page.markup = FixedPageMarkup(
        400, 300,
        "<FixedPage.Resources><ResourceDictionary Source=\"/Resources/Brushes.dict\"/></FixedPage.Resources>"
        "<Path Data=\"M 0,0 L 100,0 100,100 0,100 Z\"><Path.Fill><ImageBrush ImageSource=\"/Resources/Tile.png\" "
        "Viewbox=\"0,0,2,2\" ViewboxUnits=\"Absolute\" Viewport=\"0,0,100,100\" ViewportUnits=\"Absolute\"/>"
        "</Path.Fill></Path>"
        "<Path Data=\"M 200,0 L 300,0 300,100 200,100 Z\" Fill=\"{StaticResource Teal}\"/>"
        "<Path Data=\"M 200,150 L 300,150 300,250 200,250 Z\" "
        "Fill=\"ContextColor /Resources/Display.icc 1,1,0,0\"/>");
    page.resources = {
        {L"/Resources/Tile.png", ResourceKind::Image, render_test::MakePng(2, 2, rgb), XPS_IMAGE_TYPE_PNG},
        {L"/Resources/Brushes.dict", ResourceKind::Dictionary, ToBytes(dictionary)},
        {L"/Resources/Display.icc", ResourceKind::ColorProfile, render_test::MakeIccProfile()},
    };
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);
    const Drawn drawn = Rasterize(built.Get(), 96, 0, 0, 400, 300);
    ASSERT_EQ(drawn.hr, S_OK);
    render_test::SavePicture(drawn.picture, "image-dictionary-profile");
    const struct
    {
        int x, y;
        std::uint8_t blue, green, red;
    } expected[] = {
        {25, 25, 0, 0, 255},        // red pixel of the image
        {75, 25, 0, 255, 0},        // green
        {25, 75, 255, 0, 0},        // blue
        {75, 75, 255, 255, 255},    // white
        {250, 50, 128, 128, 0},     // teal from the dictionary
        {250, 200, 0, 0, 255},      // red in the profile's colours
        {350, 200, 255, 255, 255},  // nothing drawn
    };
    for (const auto& e : expected)
    {
        const std::uint8_t* p = drawn.picture.At(e.x, e.y);
        EXPECT_EQ(p[0], e.blue) << e.x << "," << e.y;
        EXPECT_EQ(p[1], e.green) << e.x << "," << e.y;
        EXPECT_EQ(p[2], e.red) << e.x << "," << e.y;
    }

    const render_test::ScratchFolder scratch;
    render_test::WritePackage(page, scratch.Path("page.xps"));
    const std::optional<Picture> second = render_test::DrawWithMutool(scratch.Path("page.xps"), 96, scratch.Path(""));
    if (second)
    {
        EXPECT_EQ(CountDifferences(drawn.picture, *second), 0u);
    }
}

TEST_F(RasterizerTest, ObfuscatedFontDrawsAsThePlainOne)
{
    ComPtr<IXpsOMPage> plain;
    ASSERT_EQ(BuildPage(TextPage(m_font), plain), S_OK);
    const Drawn expected = Rasterize(plain.Get(), 192, 0, 0, 800, 600);
    ASSERT_EQ(expected.hr, S_OK);

    // The package stores the font obfuscated under its GUID name; the object model is given it so.
    const std::wstring name = L"/Resources/0B1C2D3E-4F50-6172-8394-A5B6C7D8E9FA.odttf";
    const std::uint8_t guid[16] = {0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x61, 0x72,
                                   0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8, 0xE9, 0xFA};
    Bytes obfuscated = m_font;
    for (std::size_t i = 0; i < 32; ++i)
    {
        obfuscated[i] ^= std::byte(guid[15 - i % 16]);
    }
    TestPage page = TextPage(m_font);
    page.markup.replace(page.markup.find("../../../Resources/DejaVuSans.ttf"),
                        std::string("../../../Resources/DejaVuSans.ttf").size(), render_test::Narrow(name));
    page.resources = {{name, ResourceKind::Font, obfuscated, XPS_IMAGE_TYPE_PNG, XPS_FONT_EMBEDDING_OBFUSCATED, true}};
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);
    const Drawn drawn = Rasterize(built.Get(), 192, 0, 0, 800, 600);
    ASSERT_EQ(drawn.hr, S_OK);
    EXPECT_EQ(CountDifferences(drawn.picture, expected.picture), 0u);

    // mutool reads the obfuscated package the same way.
    const render_test::ScratchFolder scratch;
    render_test::WritePackage(page, scratch.Path("page.xps"));
    const std::optional<Picture> second = render_test::DrawWithMutool(scratch.Path("page.xps"), 192, scratch.Path(""));
    if (second)
    {
        EXPECT_EQ(CountDifferences(drawn.picture, *second), 0u);
    }
}

// A tiling brush draws its tile in every cell of the area it fills, and a gradient that repeats is painted once for
// each repetition; a page that would paint more tiles or shadings than its bounds is refused before anything is
// drawn, however its tiles or repetitions came to be that small.
TEST_F(RasterizerTest, RepeatedFillsAreDrawnUpToTheirBounds)
{
    const auto tiled = [](const std::string& viewport, const std::string& transform,
                          const std::string& area = "M 0,0 L 400,0 400,300 0,300 Z")
    {
        return "<Path Data=\"" + area + "\"><Path.Fill><VisualBrush TileMode=\"Tile\" " + transform +
               "Viewbox=\"0,0,10,10\" ViewboxUnits=\"Absolute\" Viewport=\"0,0," + viewport + "," + viewport +
               "\" ViewportUnits=\"Absolute\"><VisualBrush.Visual><Path Data=\"M 0,0 L 5,0 5,5 0,5 Z\" "
               "Fill=\"#FF0000\"/></VisualBrush.Visual></VisualBrush></Path.Fill></Path>";
    };
    // Red in the first half of every repetition, blue in the second.
    const auto repeating = [](const std::string& end)
    {
        return "<Path Data=\"M 0,0 L 400,0 400,300 0,300 Z\"><Path.Fill><LinearGradientBrush MappingMode=\"Absolute\" "
               "SpreadMethod=\"Repeat\" StartPoint=\"0,0\" EndPoint=\"" +
               end +
               ",0\"><LinearGradientBrush.GradientStops><GradientStop Color=\"#FF0000\" Offset=\"0\"/>"
               "<GradientStop Color=\"#FF0000\" Offset=\"0.5\"/><GradientStop Color=\"#0000FF\" Offset=\"0.5\"/>"
               "<GradientStop Color=\"#0000FF\" Offset=\"1\"/></LinearGradientBrush.GradientStops>"
               "</LinearGradientBrush></Path.Fill></Path>";
    };
    struct Probe
    {
        int x, y;
        std::uint8_t blue, red;
    };
    const struct
    {
        const char* what;
        std::string body;
        HRESULT expected;
        std::vector<Probe> probes;
    } cases[] = {
        // The red quarter of every tile, and the white rest.
        {"tiles of 20 units",
         tiled("20", ""),
         S_OK,
         {{5, 5, 0, 255}, {15, 15, 255, 255}, {385, 285, 0, 255}, {395, 295, 255, 255}}},
        // 40,000 x 30,000 of them (MuPDF itself leaves out tiles below a hundredth of a unit).
        {"tiles of a hundredth of a unit", tiled("0.01", ""), WINCODEC_ERR_IMAGESIZEOUTOFRANGE, {}},
        {"tiles of 10 units, made a thousandth of that",
         tiled("10", "Transform=\"0.001,0,0,0.001,0,0\" "),
         WINCODEC_ERR_IMAGESIZEOUTOFRANGE,
         {}},
        // 16,000 x 560 of them in each of two strips of the page: a bound on the page, not on each brush.
        {"two brushes of tiles of a fortieth of a unit, 9 million each",
         tiled("0.025", "", "M 0,0 L 400,0 400,14 0,14 Z") + tiled("0.025", "", "M 0,100 L 400,100 400,114 0,114 Z"),
         WINCODEC_ERR_IMAGESIZEOUTOFRANGE,
         {}},
        {"a gradient of 20 units, 20 times over",
         repeating("20"),
         S_OK,
         {{5, 150, 0, 255}, {15, 150, 255, 0}, {385, 150, 0, 255}, {395, 150, 255, 0}}},
        // 40,000 repetitions.
        {"a gradient of a hundredth of a unit", repeating("0.01"), WINCODEC_ERR_IMAGESIZEOUTOFRANGE, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPage page;
        page.markup = FixedPageMarkup(400, 300, c.body);
        ComPtr<IXpsOMPage> built;
        ASSERT_EQ(BuildPage(page, built), S_OK);
        const Drawn drawn = Rasterize(built.Get(), 96, 0, 0, 400, 300);
        ASSERT_EQ(drawn.hr, c.expected);
        for (const Probe& probe : c.probes)
        {
            const std::uint8_t* p = drawn.picture.At(probe.x, probe.y);
            EXPECT_EQ(p[0], probe.blue) << probe.x << "," << probe.y;
            EXPECT_EQ(p[2], probe.red) << probe.x << "," << probe.y;
        }
    }
}

// What MuPDF would leave out, or loop on, fails the page.
TEST_F(RasterizerTest, PagesThatCannotBeDrawnWholeFail)
{
    const std::string image =
        "<Path Data=\"M 0,0 L 100,0 100,100 0,100 Z\"><Path.Fill><ImageBrush "
        "ImageSource=\"/i.png\" Viewbox=\"0,0,2,2\" ViewboxUnits=\"Absolute\" "
        "Viewport=\"0,0,100,100\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
    const std::string text = Glyphs("/f.ttf", 10, 40, 20, "Hi");
    const std::string dictionary =
        "<FixedPage.Resources><ResourceDictionary Source=\"/d.dict\"/>"
        "</FixedPage.Resources>";
    const std::string profiled = "<Path Data=\"M 0,0 L 9,9 9,0 Z\" Fill=\"ContextColor /p.icc 1,1,0,0\"/>";
    const render_test::TestResource font{L"/f.ttf", ResourceKind::Font, m_font};
    const render_test::TestResource png{L"/i.png", ResourceKind::Image,
                                        render_test::MakePng(2, 2, std::vector<std::uint8_t>(12, 90))};
    Bytes cutPng = png.bytes;
    cutPng.resize(cutPng.size() - 20);
    const struct
    {
        const char* what;
        std::string body;
        std::vector<render_test::TestResource> resources;
        HRESULT expected;
    } cases[] = {
        {"a font the package lacks", text, {}, XPS_E_MISSING_PART_REFERENCE},
        {"a font that is no font",
         text,
         {{L"/f.ttf", ResourceKind::Font, ToBytes("no font at all")}},
         HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
        {"an image the package lacks", image, {}, XPS_E_MISSING_PART_REFERENCE},
        {"an image that is no image",
         image,
         {{L"/i.png", ResourceKind::Image, ToBytes("no image")}},
         WINCODEC_ERR_BADIMAGE},
        {"a cut image", image, {{L"/i.png", ResourceKind::Image, cutPng}}, WINCODEC_ERR_BADIMAGE},
        {"a dictionary the package lacks", dictionary, {}, XPS_E_MISSING_PART_REFERENCE},
        {"a colour profile the package lacks", profiled, {}, XPS_E_MISSING_PART_REFERENCE},
        {"a colour profile that is none",
         profiled,
         {{L"/p.icc", ResourceKind::ColorProfile, ToBytes("no profile")}},
         HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
        {"path data short of a number", "<Path Data=\"M 0,0 L 5\" Fill=\"#FF000000\"/>", {}, XPS_E_INVALID_MARKUP},
        {"a clip short of a number", "<Canvas Clip=\"M 0,0 Q 5\"/>", {}, XPS_E_INVALID_MARKUP},
        {"glyph indices with a stray letter",
         text.substr(0, text.size() - 2) + " Indices=\"x\"/>",
         {font},
         XPS_E_INVALID_MARKUP},
        {"a colour of five digits", "<Path Data=\"M 0,0 L 9,9 9,0 Z\" Fill=\"#12345\"/>", {}, XPS_E_INVALID_MARKUP},
        {"a brush whose colour is no number",
         "<Path Data=\"M 0,0 L 9,9 9,0 Z\"><Path.Fill><SolidColorBrush Color=\"sc#1,zz,0\"/></Path.Fill></Path>",
         {},
         XPS_E_INVALID_MARKUP},
        {"a resource that no dictionary defines",
         "<Path Data=\"M 0,0 L 9,9 9,0 Z\" Fill=\"{StaticResource b}\"/>",
         {},
         XPS_E_INVALID_MARKUP},
        {"sound parts, for comparison", text + image, {font, png}, S_OK},
        {"a resource that the page defines, for comparison",
         "<FixedPage.Resources><ResourceDictionary "
         "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\"><SolidColorBrush x:Key=\"b\" "
         "Color=\"sc#0.5, 0.2,1e-1\"/>"
         "</ResourceDictionary></FixedPage.Resources><Path Data=\"M 0,0 L 9,9 9,0 Z\" Fill=\"{StaticResource b}\"/>",
         {},
         S_OK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPage page;
        page.markup = FixedPageMarkup(400, 300, c.body);
        page.resources = c.resources;
        ComPtr<IXpsOMPage> built;
        ASSERT_EQ(BuildPage(page, built), S_OK);
        EXPECT_EQ(Rasterize(built.Get(), 96, 0, 0, 400, 300).hr, c.expected);
    }
}

TEST(MarkupGuardTest, AbbreviatedGeometryIndicesAndColours)
{
    const struct
    {
        const char* data;
        bool sound;
    } geometries[] = {
        {"M 0,0 L 10,10 Z", true},
        {"F1 M0,0L10,10 20,0z", true},
        {"M 1e2,-.5 H 3 V 4 C 1,2 3,4 5,6 Q 1,2 3,4 S 1,2 3,4 A 5,5 0 1 0 9,9", true},
        {"", true},
        {"M 0,0 L 5", false},
        {"M 0,0 Q 5", false},
        {"M 0", false},
        {"M 0,0 Z 1", false},
        {"M 0,0 L", false},
        {"F2 M 0,0", false},
        {"hello world", false},
        {"M 0,0 L 1e,2", false},
    };
    for (const auto& g : geometries)
    {
        EXPECT_EQ(host::render::IsSoundGeometry(g.data), g.sound) << g.data;
    }
    const struct
    {
        const char* indices;
        bool sound;
    } indices[] = {
        {"43;72,50", true}, {"(1:2)43;72", true}, {";;,,;", true},      {"12,50.5,1,-2", true},
        {"x", false},       {"(3:1", false},      {"1,2,3,4,5", false}, {"(a)1", false},
    };
    for (const auto& i : indices)
    {
        EXPECT_EQ(host::render::IsSoundIndices(i.indices), i.sound) << i.indices;
    }
    const struct
    {
        const char* color;
        bool sound;
    } colors[] = {
        {"#FF0000", true},
        {" #80ff00Aa ", true},
        {"sc#1,0.5,0", true},
        {"sc#0.5, 1, .25, 1e-2", true},
        {"ContextColor /a.icc 1,0.2,0.3,0.4,0.5", true},
        {"#GG0000", false},
        {"#FFF", false},
        {"#FF00000", false},
        {"sc#1,zz,0", false},
        {"sc#1,0", false},
        {"sc#1,0,0,0,0", false},
        {"ContextColor /a.icc", false},
        {"ContextColor /a.icc 1", false},
        {"Red", false},
        {"", false},
    };
    for (const auto& c : colors)
    {
        EXPECT_EQ(host::render::IsSoundColor(c.color), c.sound) << c.color;
    }
    EXPECT_EQ(host::render::ResolveReference("/Documents/1/Pages/1.fpage", "../Resources/a.icc"),
              "/Documents/1/Resources/a.icc");
    EXPECT_EQ(host::render::ResolveReference("/Documents/1/Pages/1.fpage", "/a.icc"), "/a.icc");
    EXPECT_EQ(host::render::ResolveReference("/Documents/1/Pages/1.fpage", "b/./c.icc"), "/Documents/1/Pages/b/c.icc");
    EXPECT_EQ(host::render::ResolveReference("/a.fpage", "../x.icc"), "");
}

}  // namespace

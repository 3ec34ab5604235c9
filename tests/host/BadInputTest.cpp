// Input that no printer could print is refused through the whole chain with one clear line: markup nested past any
// reason, a page with no size or an absurd one, a font or an image that is missing or cannot be decoded, pictures
// that would take more memory than any page needs. A large picture that is fine prints within what it needs.
#include <gtest/gtest.h>

#include <chrono>

#include "Run.h"
#include "TestPackages.h"
#include "TestPictures.h"

namespace
{

using namespace testing_support;
namespace fs = std::filesystem;

const std::string kXps = "http://schemas.microsoft.com/xps/2005/06";
const std::string kPageName = "Documents/1/Pages/1.fpage";

std::string Page(const std::string& width, const std::string& height, const std::string& content)
{
    return "<FixedPage xmlns=\"" + kXps + "\" Width=\"" + width + "\" Height=\"" + height + "\" xml:lang=\"en\">" +
           content + "</FixedPage>";
}

// A package of one page, the given markup, and the given resources, each named on the page as required.
std::vector<ZipEntry> OnePage(const std::string& markup, const std::vector<ZipEntry>& resources = {})
{
    std::vector<ZipEntry> entries = ShapesPackage({1});
    std::vector<std::pair<std::string, std::string>> required;
    for (ZipEntry& entry : entries)
    {
        if (entry.name == kPageName)
        {
            entry.bytes = markup;
        }
    }
    for (const ZipEntry& resource : resources)
    {
        entries.push_back(resource);
        required.emplace_back(kXps + "/required-resource", "/" + resource.name);
    }
    if (!required.empty())
    {
        // The page's relationships already name its ticket.
        std::erase_if(entries,
                      [](const ZipEntry& entry) { return entry.name == "Documents/1/Pages/_rels/1.fpage.rels"; });
        required.emplace_back(kXps + "/printticket", "../Metadata/Page1_PT.xml");
        entries.push_back({"Documents/1/Pages/_rels/1.fpage.rels", Relationships(required)});
    }
    return entries;
}

// The sample package with one entry's bytes replaced.
std::vector<ZipEntry> WithEntry(const std::string& name, const std::string& bytes)
{
    std::vector<ZipEntry> entries = ShapesPackage({1});
    for (ZipEntry& entry : entries)
    {
        if (entry.name == name)
        {
            entry.bytes = bytes;
        }
    }
    return entries;
}

// The text in UTF-16, little-endian.
std::string Utf16(const std::string& ascii)
{
    std::string wide;
    for (const char c : ascii)
    {
        wide += c;
        wide += '\0';
    }
    return wide;
}

std::string Square(const std::string& fill)
{
    return "<Path Data=\"M 10,10 L 110,10 110,110 10,110 Z\"" + fill + "</Path>";
}

// A page that shows the picture of that part name, and the package of it; the package knows JPEG, PNG and TIFF.
std::vector<ZipEntry> PicturePage(const ZipEntry& picture)
{
    const std::string markup = Square("><Path.Fill><ImageBrush ImageSource=\"/" + picture.name +
                                      "\" Viewbox=\"0,0,10,10\" ViewboxUnits=\"Absolute\" Viewport=\"0,0,100,100\" "
                                      "ViewportUnits=\"Absolute\"/></Path.Fill>");
    std::vector<ZipEntry> entries = OnePage(Page("400", "300", markup), {picture});
    for (ZipEntry& entry : entries)
    {
        if (entry.name == "[Content_Types].xml")
        {
            entry.bytes.insert(entry.bytes.rfind("</Types>"),
                               "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
                               "<Default Extension=\"tif\" ContentType=\"image/tiff\"/>");
        }
    }
    return entries;
}

TEST(BadInput, IsRefusedWithOneClearLine)
{
    constexpr int kDepth = 100'000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i)
    {
        deep += "<Canvas>";
    }
    for (int i = 0; i < kDepth; ++i)
    {
        deep += "</Canvas>";
    }
    const std::string glyphs =
        "<Glyphs FontUri=\"/Resources/Fonts/missing.ttf\" FontRenderingEmSize=\"12\" "
        "OriginX=\"10\" OriginY=\"20\" UnicodeString=\"Hi\" Fill=\"#FF000000\"/>";
    const std::string image = Square(
        "><Path.Fill><ImageBrush ImageSource=\"/Resources/Images/broken.png\" Viewbox=\"0,0,10,10\" "
        "ViewboxUnits=\"Absolute\" Viewport=\"0,0,100,100\" ViewportUnits=\"Absolute\"/></Path.Fill>");
    const std::string named = Page("400", "300", "<Canvas Name=\"@\"/>");
    const std::string jpeg = Jpeg(640, 480);
    // Pictures damaged in the header or the body, or cut short, each named with the decoder's reason on both roads:
    // a JPEG cut short decodes all the same, its lost part grey, and libjpeg has its say on standard error. The fine
    // picture beside the broken one is not taken for it.
    const std::vector<ZipEntry> withBrokenPng =
        OnePage(Page("400", "300", image), {{"Resources/Images/broken.png", "\x89PNG\r\n\x1a\nnot an image at all"},
                                            {"Resources/Images/fine.png", Png(16, 16, 16)}});
    const std::vector<ZipEntry> halfPng = PicturePage({"Resources/Images/half.png", Png(640, 480, 240)});
    const std::vector<ZipEntry> cutJpeg =
        PicturePage({"Resources/Images/cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 5)});
    const std::string cannotDraw = "teskrender: the page cannot be drawn: the picture /Resources/Images/";
    const std::string brokenLine = cannotDraw + "broken.png is damaged (premature end of data in png image)\n";
    const std::string halfLine =
        cannotDraw + "half.png is damaged (missing pixel data in png image; possibly truncated)\n";
    const std::string cutLine = cannotDraw + "cut.jpg is damaged (premature end of file in jpeg)\n";
    // Sixteen bytes in its one strip, for 100 pixels.
    const std::vector<ZipEntry> shortTiff = PicturePage({"Resources/Images/short.tif", Tiff(10, 10)});
    const std::string shortLine = cannotDraw + "short.tif is damaged (premature end of data in decoded strip)\n";
    // Parts that inflate past what a filter may hold, made as the archive is written.
    const auto inflating = [](std::string name, std::string start, std::size_t mebibytes, std::string end) {
        return ZipEntry{std::move(name), std::move(start), false, std::string(1 << 20, ' '), mebibytes, std::move(end)};
    };
    std::vector<ZipEntry> largePage = OnePage("");
    for (ZipEntry& entry : largePage)
    {
        if (entry.name == kPageName)
        {
            entry = inflating(kPageName, Page("400", "300", "<!--"), 64, "--></FixedPage>");
        }
    }
    // A font that cannot be read is named, with its reader's reason.
    const std::vector<ZipEntry> badFont = OnePage(Page("400", "300",
                                                       "<Glyphs FontUri=\"/Resources/Fonts/bad.ttf\" "
                                                       "FontRenderingEmSize=\"12\" OriginX=\"10\" OriginY=\"20\" "
                                                       "UnicodeString=\"Hi\" Fill=\"#FF000000\"/>"),
                                                  {{"Resources/Fonts/bad.ttf", "not a font at all"}});
    const char* badFontLine =
        "teskrender: the page cannot be drawn: cannot load font resource '/Resources/Fonts/bad.ttf' "
        "(FT_New_Memory_Face((null)): invalid stream operation)\n";
    const std::string glyphsOfLargeFont =
        "<Glyphs FontUri=\"/Resources/Fonts/large.ttf\" FontRenderingEmSize=\"12\" OriginX=\"10\" OriginY=\"20\" "
        "UnicodeString=\"Hi\" Fill=\"#FF000000\"/>";
    const std::string halfSurrogatePage = "\xFF\xFE" + Utf16(named.substr(0, named.find('@'))) +
                                          std::string("\x00\xD8", 2) + Utf16(named.substr(named.find('@') + 1));
    // Markup that MuPDF would read for ever, in the page or in a dictionary of its own.
    const std::vector<ZipEntry> shortPath =
        OnePage(Page("400", "300", "<Path Data=\"M 0,0 L 5\" Fill=\"#FF000000\"/>"));
    const std::string shortPathLine =
        "teskrender: the page cannot be drawn: /Documents/1/Pages/1.fpage: malformed "
        "geometry in Path.Data: \"M 0,0 L 5\"\n";
    const std::vector<ZipEntry> strayIndex = OnePage(Page("400", "300",
                                                          "<Glyphs FontUri=\"/Resources/Fonts/f.ttf\" "
                                                          "FontRenderingEmSize=\"12\" OriginX=\"10\" OriginY=\"20\" "
                                                          "UnicodeString=\"Hi\" Indices=\"x\" Fill=\"#FF000000\"/>"));
    std::vector<ZipEntry> shortFigures = OnePage(
        Page("400", "300",
             "<FixedPage.Resources><ResourceDictionary Source=\"/Resources/shapes.dict\"/>"
             "</FixedPage.Resources><Path Data=\"{StaticResource g}\" Fill=\"#FF000000\"/>"),
        {{"Resources/shapes.dict", "<ResourceDictionary xmlns=\"" + kXps +
                                       "\" xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
                                       "<PathGeometry x:Key=\"g\" Figures=\"M 0,0 L 5\"/></ResourceDictionary>"}});
    for (ZipEntry& entry : shortFigures)
    {
        if (entry.name == "[Content_Types].xml")
        {
            entry.bytes.insert(entry.bytes.rfind("</Types>"),
                               "<Default Extension=\"dict\" "
                               "ContentType=\"application/vnd.ms-package.xps-resourcedictionary+xml\"/>");
        }
    }
    // A page filled with tiles of a hundredth of a unit: some eight billion of them, which MuPDF paints one by one.
    const auto tinyTiles = [](const std::string& viewport, const std::string& transform)
    {
        return OnePage(Page(
            "816", "1056",
            "<Path Data=\"M 0,0 L 816,0 816,1056 0,1056 Z\"><Path.Fill><VisualBrush TileMode=\"Tile\" " + transform +
                "Viewbox=\"0,0,10,10\" ViewboxUnits=\"Absolute\" Viewport=\"0,0," + viewport + "," + viewport +
                "\" ViewportUnits=\"Absolute\"><VisualBrush.Visual><Path Data=\"M 0,0 L 10,0 10,10 "
                "Z\" Fill=\"#FF0000\"/></VisualBrush.Visual></VisualBrush></Path.Fill></Path>"));
    };
    const char* tilesLine =
        "teskrender: the page cannot be drawn: the page's brushes paint their tiles more than 16777216 times\n";
    // Gradients a ten-thousandth of a unit long that repeat over the page: millions of shadings of 34 KB each.
    const auto tinyGradient = [](const std::string& brush, const std::string& geometry)
    {
        return OnePage(Page("816", "1056",
                            "<Path Data=\"M 0,0 L 816,0 816,1056 0,1056 Z\"><Path.Fill><" + brush +
                                " MappingMode=\"Absolute\" " + geometry + "><" + brush +
                                ".GradientStops><GradientStop Color=\"#FF0000\" Offset=\"0\"/><GradientStop "
                                "Color=\"#0000FF\" Offset=\"1\"/></" +
                                brush + ".GradientStops></" + brush + "></Path.Fill></Path>"));
    };
    const char* shadingsLine =
        "teskrender: the page cannot be drawn: the page's gradients paint more than 8192 shadings\n";
    // A geometry of 100,000 points in the page's dictionary, named 4,000 times: 45 KB of package, 3.7 GB of record.
    std::string corners;
    for (int i = 0; i < 34000; ++i)
    {
        corners += "1,1 2,1 2,2 ";
    }
    std::string geometryUses;
    for (int i = 0; i < 4000; ++i)
    {
        geometryUses += "<Path Data=\"{StaticResource g}\" Fill=\"#01000000\"/>";
    }
    const std::vector<ZipEntry> repeatedGeometry = OnePage(
        Page("400", "300",
             "<FixedPage.Resources><ResourceDictionary "
             "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\"><PathGeometry x:Key=\"g\" "
             "Figures=\"M 0,0 L " +
                 corners + "\"/></ResourceDictionary></FixedPage.Resources>" + geometryUses));
    const struct
    {
        const char* name;
        std::vector<ZipEntry> package;
        const char* cause;              // what the line must say
        const char* filters = nullptr;  // the chain, when not the default
        bool fallback = false;          // on the road without the rasterization service
    } kCases[] = {
        {"nested 100,000 deep", OnePage(Page("400", "300", deep)), "nests too deep"},
        {"a page of size 0", OnePage(Page("0", "0", "")), "size"},
        {"a page of size 1e30", OnePage(Page("1e30", "1e30", "")), "size"},
        {"a missing font", OnePage(Page("400", "300", glyphs)), "missing.ttf"},
        // Elements that lack what they need to be drawn.
        {"glyphs without a font",
         OnePage(Page("400", "300",
                      "<Glyphs FontRenderingEmSize=\"12\" OriginX=\"10\" OriginY=\"20\" UnicodeString=\"Hi\"/>")),
         "teskrender: the page cannot be drawn: missing attributes in glyphs element\n"},
        {"a gradient without stops",
         OnePage(Page("400", "300",
                      Square("><Path.Fill><LinearGradientBrush MappingMode=\"Absolute\" StartPoint=\"0,0\" "
                             "EndPoint=\"100,100\"/></Path.Fill>"))),
         "teskrender: the page cannot be drawn: missing gradient stops tag\n"},
        {"a brush of no known kind", OnePage(Page("400", "300", Square("><Path.Fill><FancyBrush/></Path.Fill>"))),
         "teskrender: the page cannot be drawn: unknown brush tag\n"},
        {"path data short of a number", shortPath, shortPathLine.c_str()},
        {"path data short of a number, to the rasteriser program", shortPath, shortPathLine.c_str(), nullptr, true},
        {"glyph indices with a stray character, to the rasteriser program", strayIndex,
         "teskrender: the page cannot be drawn: /Documents/1/Pages/1.fpage: malformed glyph indices: \"x\"\n", nullptr,
         true},
        {"figures short of a number in a dictionary, to the rasteriser program", shortFigures,
         "teskrender: the page cannot be drawn: /Resources/shapes.dict: malformed geometry in PathGeometry.Figures: "
         "\"M 0,0 L 5\"\n",
         nullptr, true},
        // Markup that MuPDF would draw in another colour, without a word.
        {"a colour that is not one", OnePage(Page("400", "300", Square(" Fill=\"#GG0000\">"))),
         "teskrender: the page cannot be drawn: /Documents/1/Pages/1.fpage: malformed colour in Path.Fill: "
         "\"#GG0000\"\n"},
        {"a resource that no dictionary defines, to the rasteriser program",
         OnePage(Page("400", "300", Square(" Fill=\"{StaticResource missing}\">"))),
         "teskrender: the page cannot be drawn: cannot find resource 'missing' named in /Documents/1/Pages/1.fpage\n",
         nullptr, true},
        {"a brush of tiles a hundredth of a unit wide", tinyTiles("0.01", ""), tilesLine},
        {"a brush of tiles made a thousandth of their size, to the rasteriser program",
         tinyTiles("10", "Transform=\"0.001,0,0,0.001,0,0\" "), tilesLine, nullptr, true},
        {"a linear gradient a ten-thousandth of a unit long, reflected over the page",
         tinyGradient("LinearGradientBrush", "SpreadMethod=\"Reflect\" StartPoint=\"0,0\" EndPoint=\"0.0001,0.0001\""),
         shadingsLine},
        {"a radial gradient a thousandth of a unit wide, repeated over the page, to the rasteriser program",
         tinyGradient("RadialGradientBrush",
                      "SpreadMethod=\"Repeat\" Center=\"400,500\" GradientOrigin=\"400,500\" "
                      "RadiusX=\"0.001\" RadiusY=\"0.001\""),
         shadingsLine, nullptr, true},
        {"a geometry of the page's dictionary named 4,000 times", repeatedGeometry,
         "teskrender: the page cannot be drawn: the page's paths and text take its record past 256 MiB\n"},
        {"a font that cannot be read", badFont, badFontLine},
        {"a font that cannot be read, to the rasteriser program", badFont, badFontLine, nullptr, true},
        // Pictures whose headers claim what no page needs, in a few bytes: refused before they are decoded.
        {"a PNG that claims 20,000 x 20,000 pixels", PicturePage({"Resources/Images/huge.png", Png(20000, 20000, 16)}),
         "a picture of 20000 x 20000 pixels takes the page's pictures past 1024 MiB when decoded"},
        {"a PNG that claims 20,000 x 20,000 pixels, to the rasteriser program",
         PicturePage({"Resources/Images/huge.png", Png(20000, 20000, 16)}),
         "teskrender: the page cannot be drawn: a picture of 20000 x 20000 pixels takes the page's pictures past 1024 "
         "MiB when decoded",
         nullptr, true},
        {"a TIFF that claims 20,000 x 20,000 pixels", PicturePage({"Resources/Images/huge.tif", Tiff(20000, 20000)}),
         "a picture of 20000 x 20000 pixels takes the page's pictures past 1024 MiB when decoded"},
        {"a JPEG that claims 65,500 x 65,500 pixels",
         PicturePage({"Resources/Images/huge.jpg", WithJpegSize(jpeg, 65500, 65500)}),
         "a picture of 65500 x 65500 pixels takes the page's pictures past 1024 MiB when decoded"},
        // Parts that a filter would read whole, refused before they are inflated.
        {"page markup of more than 64 MiB", largePage, "/Documents/1/Pages/1.fpage: markup larger than 64 MiB"},
        {"page markup of more than 64 MiB, to the raster filter alone", largePage,
         "teskrender: /Documents/1/Pages/1.fpage: markup larger than 64 MiB", "teskrender"},
        {"a font of more than 128 MiB",
         OnePage(Page("400", "300", glyphsOfLargeFont), {inflating("Resources/Fonts/large.ttf", "", 129, "")}),
         "/Resources/Fonts/large.ttf: a font larger than 128 MiB"},
        {"a picture of more than 256 MiB",
         PicturePage(inflating("Resources/Images/large.png", "\x89PNG\r\n\x1a\n", 257, "")),
         "a picture larger than 256 MiB"},
        {"an undecodable PNG", withBrokenPng, brokenLine.c_str()},
        {"an undecodable PNG, to the rasteriser program", withBrokenPng, brokenLine.c_str(), nullptr, true},
        {"a PNG of half its rows", halfPng, halfLine.c_str()},
        {"a PNG of half its rows, to the rasteriser program", halfPng, halfLine.c_str(), nullptr, true},
        {"a JPEG cut to 40 %", cutJpeg, cutLine.c_str()},
        {"a JPEG cut to 40 %, to the rasteriser program", cutJpeg, cutLine.c_str(), nullptr, true},
        {"a TIFF whose strip ends early", shortTiff, shortLine.c_str()},
        {"a TIFF whose strip ends early, to the rasteriser program", shortTiff, shortLine.c_str(), nullptr, true},
        // Bytes that are not in the part's encoding: the parser's own complaints stay off standard error.
        {"a sequence in UTF-16 with half a surrogate pair",
         WithEntry("FixedDocumentSequence.fdseq", "\xFF\xFE" +
                                                      Utf16("<FixedDocumentSequence xmlns=\"" + kXps + "\" Name=\"") +
                                                      std::string("\x00\xD8", 2) + Utf16("\"/>")),
         "/FixedDocumentSequence.fdseq: not well-formed XML"},
        {"a page in UTF-16 with half a surrogate pair", OnePage(halfSurrogatePage), "not well-formed"},
        // The raster filter reads the page on its own: through the object model, then the markup guard.
        {"a page in UTF-16 with half a surrogate pair, to the raster filter alone", OnePage(halfSurrogatePage),
         "teskrender: The page markup is not well-formed", "teskrender"},
        {"a sequence with bytes that are not UTF-8",
         WithEntry("FixedDocumentSequence.fdseq",
                   "<FixedDocumentSequence xmlns=\"" + kXps + "\" Name=\"\xC3\x28\xFF\"/>"),
         "/FixedDocumentSequence.fdseq: not well-formed XML"},
    };
    const fs::path folder = FreshFolder("jobs");
    for (const auto& [name, package, cause, filters, fallback] : kCases)
    {
        SCOPED_TRACE(name);
        WriteZip(folder / "in.xps", package);
        const auto started = std::chrono::steady_clock::now();
        RunOptions options({(folder / "in.xps").string(), "-o", (folder / "out").string()});
        if (filters)
        {
            options.arguments.insert(options.arguments.begin(), {"--filters", filters});
        }
        if (fallback)
        {
            options.arguments.insert(options.arguments.begin(), "--fallback");
        }
        options.environment = {"TMPDIR=" + folder.string()};
        // A job that would decode what its pictures claim fails for want of memory instead, with another line.
        options.addressSpaceLimit = 4L << 30;
        // One that would never end is cancelled, and fails the case.
        options.cancelAfterMilliseconds = 20000;
        const RunResult result = RunTeskprint(options);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_NE(result.errors.find(cause), std::string::npos) << result.errors;
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

// A picture is decoded once for the page, not by every thread for every strip it draws.
TEST(BadInput, LargePictureIsDecodedOnce)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory is counted in the peak";
#endif
    constexpr std::uint32_t kWidth = 6000;
    constexpr std::uint32_t kHeight = 8500;
    constexpr long kDecodedBytes = long{kWidth} * kHeight * 3;
    // Over the whole A4 page, which at 600 dpi is about as many pixels as the picture has.
    const std::string page =
        "<FixedPage xmlns=\"" + kXps +
        "\" Width=\"793.76\" Height=\"1122.56\" xml:lang=\"en\"><Path Data=\"M 0,0 L 793.76,0 793.76,1122.56 0,1122.56 "
        "Z\">"
        "<Path.Fill><ImageBrush ImageSource=\"/Resources/Images/large.png\" Viewbox=\"0,0,6000,8500\" "
        "ViewboxUnits=\"Absolute\" Viewport=\"0,0,793.76,1122.56\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>"
        "</FixedPage>";
    const fs::path folder = FreshFolder("large-picture");
    WriteZip(folder / "in.xps", OnePage(page, {{"Resources/Images/large.png", Png(kWidth, kHeight, kHeight)}}));
    RunOptions options({(folder / "in.xps").string(), "-o", (folder / "out.prn").string()});
    options.environment = {"TMPDIR=" + folder.string()};
    const RunResult result = RunTeskprint(options);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The decoded picture, its pixels once more in the page's colours while they are made, and the bands; each
    // thread's own decoding took four times as much.
    EXPECT_LT(result.peakKilobytes * 1024, 2 * kDecodedBytes + (192L << 20));
}

}  // namespace

// pagerender.exe: the driver's rasteriser program. It draws one page of an XPS file into a BMP file:
//
//     pagerender.exe /save XPS-FILE PAGE-INDEX BMP-FILE DPI
//
// PAGE-INDEX counts the pages of the whole file from 0. The files may be named as the platform names them (drive
// letters, backslashes) or natively. The exit status is 0 when the BMP file is complete and
// negative (255, which the platform takes as -1) otherwise; a failed run leaves no BMP file behind, but says why in
// a file of the BMP file's name with ".txt" added, one line that the raster filter reports. It draws as the
// rasterization service does, with the same drawing code and options, so that both roads print alike.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tesklayer/Host.h>

#include "pagerender/BmpFile.h"
#include "pagerender/PageMarkup.h"
#include "render/PageDrawing.h"

namespace
{

constexpr int kExitFailed = -1;
constexpr int kArgumentCount = 6;
constexpr int kMaximumDpi = 4800;
// Lines drawn at once: at 600 dpi an A4 band of about 20 MB.
constexpr std::int32_t kBandLines = 1024;
// As the raster filter asks of the service: no line thinner than one pixel.
constexpr float kMinimalLineWidth = 1.0f;

std::string NativePath(const char* path)
{
    return tesklayer::NativePath(tesklayer::WidePath(path));
}

bool ParseNumber(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

void Render(const std::string& xps, int pageIndex, const std::string& bmp, int dpi)
{
    host::render::DrawingOptions options;
    options.dpi = static_cast<float>(dpi);
    options.minimalLineWidth = kMinimalLineWidth;
    // MuPDF is shown the page only once its markup has passed the guard that the service's pages pass.
    const std::string folder = std::filesystem::path(bmp).parent_path().string();
    host::render::CheckPageMarkup(host::pagerender::PageMarkupOf(xps, pageIndex, folder.empty() ? "." : folder));
    const std::unique_ptr<host::render::PageDrawing> page =
        host::render::PageDrawing::FromFile(xps, pageIndex, options);
    page->SetMinimalLineWidth(kMinimalLineWidth);
    const std::int32_t width = page->PixelWidth();
    const std::int32_t height = page->PixelHeight();
    host::pagerender::BmpFile file(bmp, width, height, dpi);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(std::min(kBandLines, height)));
    for (std::int32_t top = 0; top < height; top += kBandLines)
    {
        const std::int32_t lines = std::min(kBandLines, height - top);
        page->Draw({0, top, width, lines}, band.data(), stride, [] { return true; });
        file.WriteLines(band.data(), lines);
    }
    file.Finish();
}

}  // namespace

int main(int argc, char** argv)
{
    int pageIndex = -1;
    int dpi = 0;
    if (argc != kArgumentCount || std::string_view(argv[1]) != "/save" || !ParseNumber(argv[3], pageIndex) ||
        pageIndex < 0 || !ParseNumber(argv[5], dpi) || dpi <= 0 || dpi > kMaximumDpi)
    {
        std::fprintf(stderr, "usage: pagerender.exe /save XPS-FILE PAGE-INDEX BMP-FILE DPI\n");
        return kExitFailed;
    }
    std::string bmp;
    try
    {
        bmp = NativePath(argv[4]);
        Render(NativePath(argv[2]), pageIndex, bmp, dpi);
    }
    catch (const host::render::DrawingError& e)
    {
        std::fprintf(stderr, "pagerender: %s: page %d: %s\n", argv[2], pageIndex, e.what());
        host::pagerender::LeaveReason(bmp, std::string("the page cannot be drawn: ") + e.what());
        return kExitFailed;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "pagerender: %s: page %d: %s\n", argv[2], pageIndex, e.what());
        host::pagerender::LeaveReason(bmp, e.what());
        return kExitFailed;
    }
    return 0;
}

// What the compression stages' tests share: a next stage that records what it is handed (and can refuse a call),
// a fresh temporary folder to count the stages' files in, raster bands, the check of the pages a stage refuses,
// and the decoders of the two codes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rasterfilter/IRasterFilter.h"
#include "rasterfilter/PageConfiguration.h"

namespace teskrender::testing
{

struct RecordedInformation
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t imageType = 0;
    std::uint32_t compressType = 0;
    std::uint32_t dataSize = 0;

    static RecordedInformation Of(const base::imaging::IRasterInformation& information);
};

// The stage after a compression stage. Call n (counting StartPage, every WriteRasterBlock and EndPage from 1)
// answers false when refuseCall is n.
class NextStageRecorder : public rasterfilter::IRasterFilter
{
public:
    bool StartDocument() override { return true; }
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const rasterfilter::IPageConfiguration& pageConfiguration) override;
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;
    bool EndPage() override;
    bool EndDocument() override { return true; }

    // The bytes of every block after the first, one after another.
    std::vector<std::uint8_t> Data() const;

    int refuseCall = 0;
    int calls = 0;
    int endPages = 0;
    RecordedInformation page;
    rasterfilter::PageConfiguration pageConfiguration;
    std::vector<RecordedInformation> blocks;
    std::vector<std::vector<std::uint8_t>> blockBytes;
};

// Points TMPDIR at a new, empty folder for the object's life, so that the stages' files can be counted there.
class FreshTempFolder
{
public:
    FreshTempFolder();
    ~FreshTempFolder();
    FreshTempFolder(const FreshTempFolder&) = delete;
    FreshTempFolder& operator=(const FreshTempFolder&) = delete;

    std::size_t FileCount() const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Makes files of more than limitBytes fail to grow (writes fail with EFBIG) for the object's life.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::uint64_t limitBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t m_previousSoft = 0;
};

// A page of lines, and bands over it.
struct TestPage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerPixel = 1;
    std::vector<std::uint8_t> pixels;  // height lines of width * bytesPerPixel bytes

    std::uint32_t Stride() const { return width * bytesPerPixel; }
    const std::uint8_t* Line(std::uint32_t y) const { return pixels.data() + std::size_t{y} * Stride(); }
};

// Smooth gradients with a little noise: compressible, but not to nothing.
TestPage MakePage(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, int noise, unsigned seed);

// Sends the page to the stage as StartPage, then bands of bandLines (the last shorter), then EndPage; a band of
// height 0 goes first when zeroBand is set. Returns EndPage's result. bandDataSize false reports 0 in each band.
bool SendPage(rasterfilter::IRasterFilter& stage, const TestPage& page, std::uint32_t imageType,
              std::uint32_t bandLines, bool zeroBand = false, bool bandDataSize = true);

// A page that a stage must refuse at its start, and the end of the refusal's text.
struct RefusedPage
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t imageType;
    const char* message;
};

// Starts each page on the stage and expects std::invalid_argument whose text ends with the page's message; then
// calls check, when given, with the whole text.
void ExpectPagesRefused(rasterfilter::IRasterFilter& stage, const std::vector<RefusedPage>& pages,
                        const std::function<void(const std::string& text)>& check = {});

// Decodes the line codec's five planes with the page encoder's parameters; empty when the code does not decode.
std::vector<std::uint8_t> DecodeLineCodec(const std::array<std::string, 5>& planes, std::uint32_t width,
                                          std::uint32_t height, bool fourBytes);

}  // namespace teskrender::testing

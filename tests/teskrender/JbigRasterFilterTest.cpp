/*
 * Sends grey test pages through the plain and the aligning JBIG stage into a recording next stage,
 * decodes the recorded bytes and compares them with the bits that DitheredBits works out from the
 * same page. Along the way it counts files in a fresh temporary folder: one while the page is
 * handed on, none after its end, a refusal or a failed write. A stage takes StartPage, then
 * WriteRasterBlock, then EndPage, and can take further pages after that. Oversized output, bad
 * page sizes and calls out of order have cases of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompressStageFixtures.h"
#include "JbigDecoder.h"
#include "imaging/ImageType.h"
#include "imaging/jbf/ThresholdMatrix.h"
#include "rasterfilter/JbigAligneRasterFilter.h"
#include "rasterfilter/JbigRasterFilter.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"

namespace
{

using base::imaging::ImageType;
using base::imaging::jbf::GetBuiltInThresholdMatrix;
using base::imaging::jbf::kThresholdMatrixHeight;
using base::imaging::jbf::kThresholdMatrixWidth;
using teskrender::rasterfilter::JbigAligneRasterFilter;
using teskrender::rasterfilter::JbigRasterFilter;
using namespace teskrender::testing;

constexpr std::uint32_t kBitsPerByte = 8;

// The dithered bits of the page's lines widened with zero samples to encodeWidth: black where the sample reaches
// the threshold of the matrix tile anchored at the page's top left.
std::vector<std::uint8_t> DitheredBits(const TestPage& page, std::uint32_t encodeWidth)
{
    // Rounded up, since each line starts on a byte of its own: 203 pixels take 26 bytes, the last
    // 5 bits staying 0.
    const std::uint32_t bytesPerLine = (encodeWidth + kBitsPerByte - 1) / kBitsPerByte;
    std::vector<std::uint8_t> bits(std::size_t{bytesPerLine} * page.height, 0);
    for (std::uint32_t y = 0; y < page.height; ++y)
    {
        for (std::uint32_t x = 0; x < encodeWidth; ++x)
        {
            // Line(y) is read only inside the page's width; a padding sample of 0 can turn black
            // only where the threshold is 0 too.
            const std::uint8_t sample = x < page.width ? page.Line(y)[x] : 0;
            const auto threshold = GetBuiltInThresholdMatrix()[(y % kThresholdMatrixHeight) * kThresholdMatrixWidth +
                                                               x % kThresholdMatrixWidth];
            if (sample >= threshold)
            {
                // The leftmost pixel is the byte's highest bit: x = 10 sets 0x20 in the line's
                // second byte.
                bits[std::size_t{y} * bytesPerLine + x / kBitsPerByte] |=
                    static_cast<std::uint8_t>(0x80u >> (x % kBitsPerByte));
            }
        }
    }
    return bits;
}

// Counts the files in the temporary folder when the stage hands the page on, while its code file must exist.
class CountingStage : public NextStageRecorder
{
public:
    explicit CountingStage(const FreshTempFolder& folder) : m_folder(&folder) {}
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const teskrender::rasterfilter::IPageConfiguration& configuration) override
    {
        // Counted before the recorder answers, so the number stands even if it refuses the page.
        filesDuringPage = m_folder->FileCount();
        return NextStageRecorder::StartPage(information, configuration);
    }
    std::size_t filesDuringPage = 0;

private:
    // A pointer rather than a reference keeps the class assignable, which the test below needs to
    // reset its stage between pages. The folder must outlive the stage.
    const FreshTempFolder* m_folder;
};

TEST(JbigRasterFilter, PagesDecodeWithLibjbigToTheDitheredBits)
{
    const struct
    {
        std::uint16_t alignment;  // 0: the plain stage
        std::uint32_t width;
        // The width rounded up to the alignment: 1000 at 64 gives 1024, while 8 at 8 is already a
        // multiple and stays.
        std::uint32_t encodeWidth;
        // Against a page of 50 lines, 9 and 13 do not divide evenly and 100 is more than the whole
        // page.
        std::uint32_t bandLines;
        bool zeroBand;
    } kCases[] = {
        {0, 203, 203, 9, true},
        {64, 1000, 1024, 13, false},
        {8, 8, 8, 100, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.width);
        FreshTempFolder folder;
        CountingStage next(folder);
        // Alignment 0 must choose the plain stage here, as the aligning one throws on it.
        std::unique_ptr<JbigRasterFilter> stage = c.alignment
                                                      ? std::make_unique<JbigAligneRasterFilter>(&next, c.alignment)
                                                      : std::make_unique<JbigRasterFilter>(&next);
        // Two pages in a row through one stage: each has its own code file, gone after its end.
        for (int pageNumber = 0; pageNumber < 2; ++pageNumber)
        {
            // Assigned in place: the stage under test holds the address of next, so the counters
            // are cleared without a new object.
            next = CountingStage(folder);
            const TestPage page = MakePage(c.width, 50, 1, 20, static_cast<unsigned>(pageNumber));
            ASSERT_TRUE(SendPage(*stage, page, ImageType::K, c.bandLines, c.zeroBand));
            EXPECT_EQ(next.filesDuringPage, 1u);
            EXPECT_EQ(folder.FileCount(), 0u);

            EXPECT_EQ(next.page.width, c.encodeWidth);
            EXPECT_EQ(next.page.height, page.height);
            EXPECT_EQ(next.page.stride, c.encodeWidth);
            EXPECT_EQ(next.page.bitsPerPixel, 1);
            EXPECT_EQ(next.page.imageType, ImageType::K);
            EXPECT_EQ(next.page.compressType, 5u);
            EXPECT_EQ(next.endPages, 1);
            ASSERT_EQ(next.blocks.size(), 1u) << "a small page is one block";
            EXPECT_EQ(next.blocks[0].height, 0u);
            // The page start already states the size of the whole code, so coding has to be
            // finished before the first call to the next stage.
            EXPECT_EQ(next.page.dataSize, next.blockBytes[0].size());

            const tests::jbf::DecodedImage decoded = tests::jbf::DecodeJbig(next.blockBytes[0]);
            ASSERT_EQ(decoded.error, "");
            EXPECT_EQ(decoded.width, c.encodeWidth);
            EXPECT_EQ(decoded.height, page.height);
            EXPECT_TRUE(decoded.bits == DitheredBits(page, c.encodeWidth));
        }
    }
}

// 4096 x 8192 pixels at about one bit each come to nearly 4 MiB, enough for one full block and a
// shorter one.
TEST(JbigRasterFilter, ALargeEntityGoesOnInBlocksOfThreeMebibytes)
{
    // Noise dithers to nearly one code bit per pixel.
    const TestPage page = MakePage(4096, 8192, 1, 127, 11);
    NextStageRecorder next;
    JbigRasterFilter stage(&next);
    ASSERT_TRUE(SendPage(stage, page, ImageType::K, 512));
    // Without this the page could fit in one block, and the loop would check no full block at all.
    ASSERT_GT(next.page.dataSize, JbigRasterFilter::kBlockBytes);
    std::vector<std::uint8_t> entity;
    for (std::size_t b = 0; b < next.blocks.size(); ++b)
    {
        // Every block but the last must be full.
        if (b + 1 < next.blocks.size())
        {
            EXPECT_EQ(next.blocks[b].dataSize, JbigRasterFilter::kBlockBytes);
        }
        entity.insert(entity.end(), next.blockBytes[b].begin(), next.blockBytes[b].end());
    }
    EXPECT_EQ(entity.size(), next.page.dataSize);
    const tests::jbf::DecodedImage decoded = tests::jbf::DecodeJbig(entity);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.bits == DitheredBits(page, page.width));
}

TEST(JbigRasterFilter, FailedWritesAndRefusalsFailThePageAndLeaveNoFile)
{
    const TestPage page = MakePage(1024, 512, 1, 127, 4);
    {
        FreshTempFolder folder;
        NextStageRecorder next;
        JbigRasterFilter stage(&next);
        {
            // The limit ends with this scope, so the second attempt below fails because of the
            // stage's state and not because of the file size.
            FileSizeLimit limit(4096);
            EXPECT_THROW(SendPage(stage, page, ImageType::K, 64), std::runtime_error);
        }
        // The write fails before the next stage has heard of the page.
        EXPECT_EQ(next.calls, 0);
        EXPECT_EQ(folder.FileCount(), 0u);
        // After a failed write the stage takes no new page, and says so with a logic_error instead
        // of the runtime_error of the write.
        EXPECT_THROW(SendPage(stage, page, ImageType::K, 64), std::logic_error);
    }
    // Call 1 is the page start, 2 the first block.
    for (const int refused : {1, 2})
    {
        FreshTempFolder folder;
        NextStageRecorder next;
        next.refuseCall = refused;
        JbigRasterFilter stage(&next);
        // A refusal by the next stage comes back as false, not as an exception, and nothing more
        // is called after it, EndPage included.
        EXPECT_FALSE(SendPage(stage, page, ImageType::K, 64));
        EXPECT_EQ(next.calls, refused);
        EXPECT_EQ(next.endPages, 0);
        EXPECT_EQ(folder.FileCount(), 0u);
    }
}

TEST(JbigRasterFilter, RefusesBadPagesBeforeMakingAFile)
{
    FreshTempFolder folder;
    NextStageRecorder next;
    // With alignment 64 the width 0xFFFFFFF0 would round up to 2^32, one more than 32 bits hold.
    // For 70000 x 70000 each side fits, but the product of 4,900,000,000 does not.
    JbigAligneRasterFilter stage(&next, 64);
    ExpectPagesRefused(
        stage,
        {
            {16, 4, ImageType::Cmyk, "Invalid ImageType is specified.\n"},
            {16, 4, ImageType::LineCodedK, "Invalid ImageType is specified.\n"},
            {0, 4, ImageType::K, "The page is empty: its width or height is 0.\n"},
            {16, 0, ImageType::K, "The page is empty: its width or height is 0.\n"},
            {0xFFFFFFF0, 1, ImageType::K, "The page is too large for the 32-bit sizes of the printer stream.\n"},
            {70000, 70000, ImageType::K, "The page is too large for the 32-bit sizes of the printer stream.\n"},
        },
        [&](const std::string&) { EXPECT_EQ(folder.FileCount(), 0u); });
    const teskrender::rasterfilter::PageConfiguration configuration;
    EXPECT_THROW(JbigAligneRasterFilter(&next, 0), std::invalid_argument);

    base::imaging::RasterImage band;
    const std::uint8_t bytes[16] = {};
    // The band itself is well formed, 16 samples in one line, so only the missing StartPage can be
    // the reason for the throw.
    band.Set(16, 1, 16, 8, ImageType::K, 0, bytes, 16);
    EXPECT_THROW(stage.WriteRasterBlock(band), std::logic_error);
    EXPECT_THROW(stage.EndPage(), std::logic_error);
    // The refused pages and misplaced calls above have left the stage usable; a second start while
    // this page is open is an error.
    ASSERT_TRUE(stage.StartPage(base::imaging::RasterInformation(16, 1, 16, 8, ImageType::K, 0, 16), configuration));
    EXPECT_THROW(stage.StartPage(base::imaging::RasterInformation(16, 1, 16, 8, ImageType::K, 0, 16), configuration),
                 std::logic_error);
}

}  // namespace

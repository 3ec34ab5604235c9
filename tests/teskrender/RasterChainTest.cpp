// The stage chain: the copy stage forwards every call in order and unchanged, and the manager's chain turns a
// small BGRA page into a printer stream that the strict reader accepts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <wrl/client.h>

#include "FakePipeline.h"
#include "PrintTicketParams.h"
#include "PrinterStreamReader.h"
#include "RasterFilterManager.h"
#include "exception/Exceptions.h"
#include "rasterfilter/CopyRasterFilter.h"
#include "rasterfilter/PageConfiguration.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"

namespace
{

using namespace teskrender::rasterfilter;
using base::imaging::IRasterImage;
using base::imaging::IRasterInformation;
using base::imaging::RasterImage;
using base::imaging::RasterInformation;

// Records each call with what it was given, and answers false for the call named in failAt.
class RecordingStage : public IRasterFilter
{
public:
    bool StartDocument() override { return Record("StartDocument"); }
    bool StartPage(const IRasterInformation& information, const IPageConfiguration& page) override
    {
        pages.push_back(page.GetPageNumber());
        return Record("StartPage " + std::to_string(information.GetWidth()) + "x" +
                      std::to_string(information.GetHeight()));
    }
    bool WriteRasterBlock(const IRasterImage& image) override
    {
        blocks.push_back(image.GetData());
        return Record("WriteRasterBlock " + std::to_string(image.GetHeight()));
    }
    bool EndPage() override { return Record("EndPage"); }
    bool EndDocument() override { return Record("EndDocument"); }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> pages;
    std::vector<const std::uint8_t*> blocks;
    std::string failAt;

private:
    bool Record(const std::string& call)
    {
        calls.push_back(call);
        return call.rfind(failAt, 0) != 0 || failAt.empty();
    }
};

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 8;
constexpr std::uint32_t kBgraBytes = 4;
constexpr std::uint16_t kBgraBits = 32;

// A chain over the writer with a byte budget, which the line codec needs, for a filter that lives.
IRasterFilter& CreateStages(teskrender::RasterFilterManager& manager,
                            const Microsoft::WRL::ComPtr<IPrintWriteStream>& writer, std::uint32_t budget = 1 << 20,
                            teskrender::FilterLiveness* liveness = nullptr)
{
    teskrender::PrintTicketParams params;
    params.GetCompress().SetThreshold(budget);
    manager.GetConfigManager().GetCompressConfiguration().Configure(params);
    Microsoft::WRL::ComPtr<teskrender::FilterLiveness> alive;
    alive.Attach(new teskrender::FilterLiveness());
    return *manager.CreateStages(writer, liveness ? *liveness : *alive.Get());
}

// Drives a chain as a raster source does: one document of the given pages, each in two bands of white.
bool DrivePages(IRasterFilter& chain, int pageCount)
{
    const std::uint32_t stride = kWidth * kBgraBytes;
    const std::uint32_t bandHeight = kHeight / 2;
    std::vector<std::uint8_t> band(std::size_t{stride} * bandHeight, 0xFF);
    bool done = chain.StartDocument();
    for (int page = 0; done && page < pageCount; ++page)
    {
        PageConfiguration configuration;
        configuration.SetPageIndex(static_cast<std::uint32_t>(page));
        configuration.SetMediaSizeInfo({2100, 2970, 0, 0, 2});
        configuration.SetMediaSizeId(9);
        done = chain.StartPage(RasterInformation(kWidth, kHeight, stride, kBgraBits, 0, 0, stride * kHeight),
                               configuration);
        for (std::uint32_t top = 0; done && top < kHeight; top += bandHeight)
        {
            RasterImage image;
            image.Set(kWidth, bandHeight, stride, kBgraBits, 0, 0, band.data(), stride * bandHeight);
            done = chain.WriteRasterBlock(image);
        }
        done = done && chain.EndPage();
    }
    return chain.EndDocument() && done;
}

TEST(CopyRasterFilter, ForwardsEveryCallInOrderWithTheSameData)
{
    RecordingStage next;
    CopyRasterFilter copy(&next);
    ASSERT_TRUE(DrivePages(copy, 2));
    EXPECT_EQ(next.calls, (std::vector<std::string>{
                              "StartDocument", "StartPage 64x8", "WriteRasterBlock 4", "WriteRasterBlock 4", "EndPage",
                              "StartPage 64x8", "WriteRasterBlock 4", "WriteRasterBlock 4", "EndPage", "EndDocument"}));
    EXPECT_EQ(next.pages, (std::vector<std::uint32_t>{1, 2}));
}

TEST(CopyRasterFilter, AnswersTheNextStagesFailure)
{
    for (const std::string failing : {"StartDocument", "StartPage", "WriteRasterBlock", "EndPage", "EndDocument"})
    {
        RecordingStage next;
        next.failAt = failing;
        CopyRasterFilter copy(&next);
        EXPECT_FALSE(DrivePages(copy, 1)) << failing;
        // The driver stops at the failure, then still ends the document.
        EXPECT_EQ(next.calls.back(), "EndDocument") << failing;
    }
}

TEST(RasterFilterManager, BuildsAChainThatWritesAPrinterStream)
{
    testing_support::MemoryWriteStream stream;
    const Microsoft::WRL::ComPtr<IPrintWriteStream> writer(&stream);
    teskrender::RasterFilterManager manager;
    ASSERT_TRUE(DrivePages(CreateStages(manager, writer), 2));
    EXPECT_TRUE(manager.IsOutputGood());
    // A second chain on the same writer: a second PJL job after the first one's footer.
    ASSERT_TRUE(DrivePages(CreateStages(manager, writer), 1));

    const std::vector<teskrender::testing::PrinterJob> jobs = teskrender::testing::ReadPrinterStream(stream.bytes);
    ASSERT_EQ(jobs.size(), 2u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    ASSERT_EQ(jobs[1].pages.size(), 1u);
    EXPECT_EQ(jobs[0].pages[1].Value(0x99), 2u);  // page number
    EXPECT_FALSE(stream.closed);                  // only the filter closes the writer
}

TEST(RasterFilterManager, AFailedWriteIsNoSuccess)
{
    testing_support::MemoryWriteStream stream;
    const Microsoft::WRL::ComPtr<IPrintWriteStream> writer(&stream);
    stream.capacity = 300;
    teskrender::RasterFilterManager manager;
    const bool done = DrivePages(CreateStages(manager, writer), 1);
    EXPECT_FALSE(done && manager.IsOutputGood());
    EXPECT_FALSE(manager.IsOutputGood());
}

TEST(RasterFilterManager, AFilterStoppedWhileAPageIsRecodedFailsThePageAsCancelled)
{
    // A budget of one byte: every page is re-coded, and cannot meet it.
    testing_support::MemoryWriteStream stream;
    const Microsoft::WRL::ComPtr<IPrintWriteStream> writer(&stream);
    teskrender::RasterFilterManager manager;
    try
    {
        DrivePages(CreateStages(manager, writer, 1), 1);
        ADD_FAILURE() << "the page met a budget of one byte";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Jako library fall into infinite loop.");
    }
    Microsoft::WRL::ComPtr<teskrender::FilterLiveness> liveness;
    liveness.Attach(new teskrender::FilterLiveness());
    liveness->Stop();
    try
    {
        DrivePages(CreateStages(manager, writer, 1, liveness.Get()), 1);
        ADD_FAILURE() << "the page met a budget of one byte";
    }
    catch (const base::exception::HresultError& e)
    {
        EXPECT_EQ(e.GetHresult(), PRINT_E_CANCELED);
    }
}

}  // namespace

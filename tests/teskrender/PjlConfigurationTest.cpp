#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tesklayer/Host.h>

#include "PjlConfiguration.h"
#include "PrintTicketParams.h"
#include "exception/Exceptions.h"
#include "net/Network.h"
#include "print/JobInfo.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/OutputColorData.h"
#include "xps/printschema/ResolutionData.h"

namespace teskrender::testing
{
namespace
{

using base::xps::printschema::InputBinSchema;
using base::xps::printschema::OutputColorSchema;
using base::xps::printschema::ResolutionSchema;

// A spooler job of user "ann" printing "Report".
struct SpoolerJob
{
    SpoolerJob() : printer(tesklayer::OpenPrinter(tesklayer::PrinterRecord{}))
    {
        tesklayer::JobRecord job;
        job.jobId = kJobId;
        job.document = L"Report";
        job.userName = L"ann";
        tesklayer::AddJob(printer, job);
        info = std::make_unique<base::print::JobInfo>(printer, kJobId);
    }
    ~SpoolerJob() { tesklayer::ClosePrinter(printer); }

    static constexpr DWORD kJobId = 4;
    HANDLE printer;
    std::unique_ptr<base::print::JobInfo> info;
};

TEST(PjlConfiguration, TakesTheJobAndTheTicketDefaults)
{
    SpoolerJob job;
    PrintTicketParams params;
    PjlConfiguration settings;
    settings.Configure(*job.info, params);
    EXPECT_STREQ(settings.GetDocumentName(), L"Report");
    EXPECT_STREQ(settings.GetLoginUserName(), L"ann");
    EXPECT_STREQ(settings.GetJobOwnerName(), L"ann");
    EXPECT_STREQ(settings.GetJobOwnerPassword(), L"");
    EXPECT_EQ(std::wstring(settings.GetComputerName()), base::net::GetLocalComputerName());
    EXPECT_EQ(settings.GetCollateType(), 1u);  // the ticket's default is collated
    EXPECT_EQ(settings.GetCopies(), 1u);
    EXPECT_EQ(settings.GetColorMode(), 1u);
    EXPECT_EQ(settings.GetResolution(), 600);
    EXPECT_EQ(settings.GetTrayIndex(), 1u);
    EXPECT_EQ(settings.GetBitsPerPixel(), 8);
    EXPECT_STREQ(settings.GetPaperType(), L"OFF");
    EXPECT_EQ(settings.GetEnterLanguage(), 0u);
    EXPECT_EQ(settings.GetStringCodeSet(), 0u);
}

TEST(PjlConfiguration, ColourResolutionAndTrayFromTheTicket)
{
    const struct
    {
        int outputColor, resolution, inputBin;
        std::uint32_t colorMode;
        std::uint16_t dpi;
        std::uint32_t trayIndex;
    } kCases[] = {
        {OutputColorSchema::Color, ResolutionSchema::DPI300, InputBinSchema::Manual, 1, 300, 0},
        {OutputColorSchema::Grayscale, ResolutionSchema::DPI1200, InputBinSchema::Cassette, 2, 1200, 1},
        {OutputColorSchema::Monochrome, ResolutionSchema::DPI600, InputBinSchema::Tray3, 2, 600, 4},
        {OutputColorSchema::Color, ResolutionSchema::DPI600, InputBinSchema::Tray5, 1, 600, 6},
    };
    SpoolerJob job;
    for (const auto& c : kCases)
    {
        PrintTicketParams params;
        params.GetOutputColor().SetOptionId(c.outputColor);
        params.GetResolution().SetOptionId(c.resolution);
        params.GetInputBin().SetOptionId(c.inputBin);
        PjlConfiguration settings;
        settings.Configure(*job.info, params);
        EXPECT_EQ(settings.GetColorMode(), c.colorMode) << c.outputColor;
        EXPECT_EQ(settings.GetResolution(), c.dpi) << c.resolution;
        EXPECT_EQ(settings.GetTrayIndex(), c.trayIndex) << c.inputBin;
    }
}

TEST(PjlConfiguration, UnknownColourStopsConfigureAfterTheEarlierSteps)
{
    SpoolerJob job;
    PrintTicketParams params;
    params.GetOutputColor().SetOptionId(3);
    params.GetInputBin().SetOptionId(InputBinSchema::Manual);
    PjlConfiguration settings;
    try
    {
        settings.Configure(*job.info, params);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(") : Unexpected output color was specified.\n"));
    }
    EXPECT_STREQ(settings.GetDocumentName(), L"Report");
    EXPECT_EQ(settings.GetTrayIndex(), 1u);  // the tray step did not run
}

TEST(PjlConfiguration, DeclinesTheItemsThisPrinterDoesNotTake)
{
    SpoolerJob job;
    PrintTicketParams params;
    PjlConfiguration settings;
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_THROW(settings.GetLetterHeadDuplex(), base::exception::NotSupportedException);
        EXPECT_THROW(settings.GetTrappingMode(), base::exception::NotSupportedException);
        EXPECT_THROW(settings.GetEdgeEnhanceMode(), base::exception::NotSupportedException);
        EXPECT_THROW(settings.GetDftValue(), base::exception::NotSupportedException);
        EXPECT_THROW(settings.GetSetCommands(), base::exception::NotSupportedException);
        EXPECT_NO_THROW(settings.GetJobAttributes());
        settings.Configure(*job.info, params);
    }
}

}  // namespace
}  // namespace teskrender::testing

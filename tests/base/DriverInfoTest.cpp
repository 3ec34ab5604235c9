#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <tesklayer/Host.h>
#include <boost/format.hpp>

#include "FakePipeline.h"
#include "ScratchFolder.h"
#include "print/JobInfo.h"
#include "utility/DriverInfo.h"
#include "xps/printschema/PrintSchemaHandler.h"

namespace
{

using base::utility::DriverInfo;

struct Printer
{
    explicit Printer(const tesklayer::PrinterRecord& record) : handle(tesklayer::OpenPrinter(record)) {}
    ~Printer() { tesklayer::ClosePrinter(handle); }
    HANDLE handle;
};

tesklayer::PrinterRecord Record(std::wstring dataFile, std::vector<std::wstring> files)
{
    tesklayer::PrinterRecord record;
    record.dataFile = std::move(dataFile);
    record.dependentFiles = std::move(files);
    return record;
}

TEST(DriverInfo, FindsTheIniAndTheProgramAmongTheDependentFiles)
{
    const struct
    {
        std::vector<std::wstring> files;
        std::wstring ini;
        std::wstring executable;
    } kCases[] = {
        {{L"UNIDRV.DLL", L"X64\\DRV.ini", L"TOOL.Exe"}, L"X64/DRV.ini", L"TOOL.Exe"},
        // The later of two INI files wins; nothing after both are known is looked at.
        {{L"a.ini", L"b.INI", L"c.exe", L"d.ini"}, L"b.INI", L"c.exe"},
        {{L"only.dll"}, L"", L""},
        {{}, L"", L""},
    };
    for (const auto& c : kCases)
    {
        const Printer printer(Record(L"D:\\DRIVERS\\x64\\3\\drv.gpd", c.files));
        const DriverInfo info(printer.handle);
        EXPECT_EQ(info.GetIniPath(), c.ini);
        EXPECT_EQ(info.GetExecutablePath(), c.executable);
        EXPECT_EQ(info.GetDriverDirectory(), L"D:/DRIVERS/x64/3");
    }
}

TEST(DriverInfo, ReadsItsSettingsFromTheIni)
{
    // The test's own folder, so that runs by other users or of other builds never meet in it.
    const testing_support::ScratchFolder scratch("driverinfo-");
    const std::filesystem::path& folder = scratch.Path();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "full.ini") << "[FileInfo]\nPt=tickets\\default.xml\n[Config]\nNs = abc\n"
                                          "[Debug]\nLogOutput=\"c:\\logs\\job%d.xps\"\n";
    std::ofstream(folder / "empty.ini") << "; nothing set\n";
    const std::wstring wideFolder = tesklayer::WidePath(folder.string());

    const Printer full(Record(wideFolder + L"/drv.gpd", {wideFolder + L"/full.ini"}));
    const DriverInfo fullInfo(full.handle);
    EXPECT_EQ(fullInfo.GetPrintTicketFilePath(), wideFolder + L"/tickets/default.xml");
    EXPECT_STREQ(fullInfo.GetNamespacePrefix(), L"abc");
    EXPECT_EQ((boost::wformat(fullInfo.GetLogOutputFormat()) % 3).str(), L"c:\\logs\\job3.xps");

    const Printer empty(Record(wideFolder + L"/drv.gpd", {wideFolder + L"/empty.ini"}));
    const DriverInfo emptyInfo(empty.handle);
    EXPECT_EQ(emptyInfo.GetPrintTicketFilePath(), L"");
    EXPECT_STREQ(emptyInfo.GetNamespacePrefix(), L"ns0000");
    EXPECT_EQ(emptyInfo.GetLogOutputFormat().str(), L"");

    // Without an INI: no prefix, and the copies are kept under c:\temp.
    const Printer none(Record(wideFolder + L"/drv.gpd", {}));
    const DriverInfo noneInfo(none.handle);
    EXPECT_STREQ(noneInfo.GetNamespacePrefix(), L"");
    EXPECT_EQ((boost::wformat(noneInfo.GetLogOutputFormat()) % 7).str(), L"c:\\temp\\log7.xps");

    base::xps::printschema::PrintSchemaHandler::SetPrivateNamespace(fullInfo.GetNamespacePrefix());
    EXPECT_EQ(std::wstring(base::xps::printschema::PrintSchemaHandler::GetPrivatePrefix().c_str()), L"abc:");
}

TEST(DriverInfo, FailsWithoutADriverRecord)
{
    testing_support::CapturingLogConsumer log;
    EXPECT_THROW(DriverInfo(reinterpret_cast<HANDLE>(0x1234)), std::runtime_error);
    EXPECT_TRUE(log.Contains(" : GetPrinterDriver was failed.\n"));
}

TEST(JobInfo, ReadsTheJobRecord)
{
    const Printer printer(Record(L"/d/drv.gpd", {}));
    tesklayer::JobRecord job;
    job.jobId = 9;
    job.document = L"Report \u00e9";
    job.userName = L"ann";
    job.totalPages = 3;
    job.pagesPrinted = 1;
    tesklayer::AddJob(printer.handle, job);
    const base::print::JobInfo info(printer.handle, 9);
    EXPECT_STREQ(info.GetDocumentName(), L"Report \u00e9");
    EXPECT_STREQ(info.GetUserName(), L"ann");
    EXPECT_EQ(info.GetPageCount(), 4u);
    EXPECT_THROW(base::print::JobInfo(printer.handle, 10), std::runtime_error);
}

}  // namespace

// The rasteriser program's files and command line, as the filter builds them from the spool file's path.
#include <string>

#include <gtest/gtest.h>

#include "RasterProgram.h"

namespace
{

TEST(RasterProgram, NamesTheBitmapAfterTheSpoolFileInTheJobsFolder)
{
    const struct
    {
        const wchar_t* property;
        const wchar_t* xps;
        const wchar_t* bmp;
    } kCases[] = {
        {L"//:D:\\Windows\\Temp\\tsk1F.tmp", L"D:/Windows/Temp/tsk1F.tmp", L"P:/job/tsk1F.bmp"},
        {L"D:\\spool\\job", L"D:/spool/job", L"P:/job/job.bmp"},
        {L"/spool/a b/tskA0.tmp", L"/spool/a b/tskA0.tmp", L"P:/job/tskA0.bmp"},
        // Only the name's last dot counts, and a dot in a folder's name none.
        {L"c:\\temp\\log.7.xps", L"c:/temp/log.7.xps", L"P:/job/log.7.bmp"},
        {L"c:\\t.d\\job", L"c:/t.d/job", L"P:/job/job.bmp"},
    };
    for (const auto& row : kCases)
    {
        const teskrender::SpoolFilePaths paths = teskrender::SpoolFilePathsOf(row.property, L"P:/job");
        EXPECT_EQ(paths.xps, row.xps);
        EXPECT_EQ(paths.bmp, row.bmp);
    }
}

TEST(RasterProgram, QuotesEveryPathOfTheCommandLine)
{
    // The third page of the job.
    EXPECT_EQ(teskrender::RasterProgramCommandLine(L"D:/drv/render.exe", L"D:/t/a.tmp", 2, L"D:/t/a.bmp"),
              L"\"D:/drv/render.exe\" /save \"D:/t/a.tmp\" 2 \"D:/t/a.bmp\" 600");
    EXPECT_EQ(
        teskrender::RasterProgramCommandLine(L"/opt/my driver/pagerender.exe", L"/t/x.tmp", 4000000000u, L"/t/x.bmp"),
        L"\"/opt/my driver/pagerender.exe\" /save \"/t/x.tmp\" 4000000000 \"/t/x.bmp\" 600");
}

}  // namespace

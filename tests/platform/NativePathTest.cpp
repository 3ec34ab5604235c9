#include <gtest/gtest.h>

#include <unistd.h>
#include <iterator>
#include <string>

#include <tesklayer/Host.h>

namespace
{

using tesklayer::NativePath;

TEST(NativePath, KeepsEveryPathOnADriveInsideTheDrivesFolder)
{
    const std::string drives = NativePath(L"C:");
    ASSERT_TRUE(drives.ends_with("/tesk-drives-" + std::to_string(::getuid()) + "/c/")) << drives;
    const std::string root = drives.substr(0, drives.size() - 2);
    const struct
    {
        const wchar_t* path;
        std::string native;
    } kPaths[] = {
        {L"c:\\temp\\log%d.xps", root + "c/temp/log%d.xps"},
        {L"c:\\", root + "c/"},
        {L"c:log.xps", root + "c/log.xps"},
        // ".." at the drive's root stays there, as the platform has it.
        {L"c:\\..\\..\\..\\tmp\\x%d.xps", root + "c/tmp/x%d.xps"},
        {L"D:/a/./b/../../../c/", root + "d/c/"},
        {L"e:\\a\\\\b\\..", root + "e/a"},
        // Rooted without a drive: on the current drive, C:.
        {L"\\tmp\\x%d.xps", root + "c/tmp/x%d.xps"},
        {L"\\..\\x", root + "c/x"},
        // Native and relative paths only have their backslashes changed.
        {L"/home/user\\job.xps", "/home/user/job.xps"},
        {L"driver\\..\\tesk.ini", "driver/../tesk.ini"},
    };
    for (std::size_t i = 0; i < std::size(kPaths); ++i)
    {
        EXPECT_EQ(NativePath(kPaths[i].path), kPaths[i].native) << "path " << i;
    }
}

}  // namespace

// The mode choice: which Windows, and which version of the rasterization service's library, give service mode.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tesklayer/Host.h>

#include "RasterizationServiceUsable.h"

namespace
{

using teskrender::IsRasterizationServiceUsable;
using teskrender::ParseVersionString;

constexpr DWORD kWin32Windows = 1;  // VER_PLATFORM_WIN32_WINDOWS: not an NT Windows

// The layer presents the given Windows while the test runs, then the usual one again.
class PresentedWindows
{
public:
    explicit PresentedWindows(const tesklayer::WindowsEdition& edition) { tesklayer::PresentWindows(edition); }
    ~PresentedWindows() { tesklayer::PresentWindows(tesklayer::CurrentWindows()); }
    PresentedWindows(const PresentedWindows&) = delete;
    PresentedWindows& operator=(const PresentedWindows&) = delete;
};

tesklayer::WindowsEdition Windows(DWORD major, DWORD minor, WORD servicePack, const std::wstring& library)
{
    tesklayer::WindowsEdition edition;
    edition.majorVersion = major;
    edition.minorVersion = minor;
    edition.buildNumber = 6000 + servicePack;
    edition.platformId = VER_PLATFORM_WIN32_NT;
    edition.servicePackMajor = servicePack;
    edition.systemDirectory = L"C:\\Windows\\System32";
    if (!library.empty())
    {
        edition.systemFiles = {{L"XpsRasterService.dll", library}};
    }
    return edition;
}

TEST(RasterizationServiceUsable, FollowsTheVersionsOfWindowsAndOfTheLibrary)
{
    const struct
    {
        const char* what = nullptr;
        tesklayer::WindowsEdition edition;
        bool service = false;
    } kCases[] = {
        {"6.0 SP1, recent library", Windows(6, 0, 1, L"7.0.6002.18107"), false},
        {"6.0 SP2, 7.0.6002.18107", Windows(6, 0, 2, L"7.0.6002.18107"), true},
        {"6.0 SP2, 7.0.6002.18106", Windows(6, 0, 2, L"7.0.6002.18106"), false},
        {"6.0 SP2, third field short", Windows(6, 0, 2, L"7.0.6001.99999"), false},
        {"6.0 SP2, first field short", Windows(6, 0, 2, L"6.9.6002.18107"), false},
        // Each field is tested on its own: a later build with a smaller fourth field does not pass.
        {"6.0 SP2, 7.0.6003.10000", Windows(6, 0, 2, L"7.0.6003.10000"), false},
        {"6.0 SP3, 8.0.6002.18107", Windows(6, 0, 3, L"8.0.6002.18107"), true},
        {"6.0 SP2 without the library", Windows(6, 0, 2, L""), false},
        {"6.1 without the library", Windows(6, 1, 0, L""), true},
        {"7.0 without the library", Windows(7, 0, 0, L""), true},
        {"5.1 with the library", Windows(5, 1, 3, L"7.0.6002.18107"), false},
        {"10.0, as presented by default", tesklayer::CurrentWindows(), true},
        {"the fallback Windows", tesklayer::WindowsWithoutRasterizationService(), false},
    };
    for (const auto& row : kCases)
    {
        const PresentedWindows presented(row.edition);
        EXPECT_EQ(IsRasterizationServiceUsable(), row.service) << row.what;
    }

    // A Windows that is not NT, and a 6.0 whose system folder cannot be told.
    tesklayer::WindowsEdition notNt = tesklayer::CurrentWindows();
    notNt.platformId = kWin32Windows;
    tesklayer::WindowsEdition noFolder = Windows(6, 0, 2, L"7.0.6002.18107");
    noFolder.systemDirectory.clear();
    tesklayer::WindowsEdition longFolder = Windows(6, 0, 2, L"7.0.6002.18107");
    longFolder.systemDirectory = L"C:\\" + std::wstring(290, L'x');
    for (const tesklayer::WindowsEdition& edition : {notNt, noFolder, longFolder})
    {
        const PresentedWindows presented(edition);
        EXPECT_FALSE(IsRasterizationServiceUsable()) << edition.systemDirectory.size();
    }
}

TEST(RasterizationServiceUsable, ParsesOneFieldOfAVersionText)
{
    const struct
    {
        const wchar_t* text;
        int field;
        std::uint32_t value;
    } kCases[] = {
        {L"7.0.6002.18107", 1, 7},
        {L"7.0.6002.18107", 3, 6002},
        {L"7.0.6002.18107", 4, 18107},
        {L"7.0.6002.18107", 5, 0},
        {L"7,0", 1, 70},
        {L"7.0 (vista_rtm)", 2, 0},
        {L"10.0.19041.1", 1, 10},
        {L" 1a2.b3", 1, 12},
        {L"", 1, 0},
    };
    for (const auto& row : kCases)
    {
        const auto length = static_cast<std::ptrdiff_t>(std::wstring(row.text).size());
        EXPECT_EQ(ParseVersionString(row.field, row.text, length), row.value)
            << std::string(row.text, row.text + length) << " field " << row.field;
    }
    EXPECT_EQ(ParseVersionString(1, L"7.0", 0), 0u);
}

}  // namespace

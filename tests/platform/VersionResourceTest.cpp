// The Windows the layer presents: its version, its system folder, and the version resources of its files.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tesklayer/Host.h>
#include <windows.h>

namespace
{

std::vector<BYTE> ResourceOf(const std::wstring& path)
{
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> resource(size);
    if (size != 0)
    {
        EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), handle, size, resource.data()));
    }
    return resource;
}

TEST(VersionResource, PresentsTheChosenWindowsAndItsLibraries)
{
    tesklayer::WindowsEdition edition;
    edition.majorVersion = 6;
    edition.minorVersion = 0;
    edition.buildNumber = 6002;
    edition.platformId = VER_PLATFORM_WIN32_NT;
    edition.servicePack = L"Service Pack 2";
    edition.servicePackMajor = 2;
    edition.systemDirectory = L"C:\\Windows\\System32";
    edition.systemFiles = {{L"XpsRasterService.dll", L"7.0.6002.18107"}};
    tesklayer::PresentWindows(edition);

    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 6u);
    EXPECT_EQ(version.dwBuildNumber, 6002u);
    EXPECT_EQ(version.wServicePackMajor, 2u);
    EXPECT_EQ(std::wstring(version.szCSDVersion), L"Service Pack 2");
    version.dwOSVersionInfoSize = sizeof version - 1;
    EXPECT_FALSE(GetVersionExW(&version));

    wchar_t folder[8] = {};
    EXPECT_EQ(GetSystemDirectoryW(folder, 8), std::wstring(L"C:\\Windows\\System32").size() + 1);

    // Found whatever the letter case and the kind of slash.
    const std::vector<BYTE> resource = ResourceOf(L"c:/windows/system32/XPSRASTERSERVICE.DLL");
    ASSERT_FALSE(resource.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"7.0.6002.18107");
    EXPECT_EQ(length, std::wstring(L"7.0.6002.18107").size() + 1);
    ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwProductVersionMS, (7u << 16) | 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, (6002u << 16) | 18107u);
    // A name the table lacks, and a block that has children but no value.
    EXPECT_FALSE(VerQueryValueW(resource.data(), L"\\StringFileInfo\\040904b0\\Comments", &value, &length));
    EXPECT_FALSE(VerQueryValueW(resource.data(), L"\\StringFileInfo", &value, &length));

    // Another file of the system folder does not exist; a file of the machine has no resources.
    EXPECT_TRUE(ResourceOf(L"C:\\Windows\\System32\\other.dll").empty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ResourceOf(tesklayer::WidePath(PROCESS_PROBE)).empty());
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);

    // Without the library, and back to the usual Windows.
    tesklayer::PresentWindows(tesklayer::WindowsWithoutRasterizationService());
    EXPECT_TRUE(ResourceOf(L"C:\\Windows\\System32\\XpsRasterService.dll").empty());
    tesklayer::PresentWindows(tesklayer::CurrentWindows());
    EXPECT_FALSE(ResourceOf(L"C:\\Windows\\System32\\XpsRasterService.dll").empty());
}

}  // namespace

#include <tesklayer/Host.h>
#include "Layer.h"

// System headers last: their macros must not reach the platform's declarations.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{

// The drive that a path without a drive letter of its own is on.
constexpr wchar_t kCurrentDrive = L'c';

// The folder that stands for drive letters: private to this user, and refused when somebody else could have
// planted it.
std::string DriveRoot()
{
    std::string folder = tesklayer::detail::TemporaryFolder() + "/tesk-drives-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return {};
    }
    struct stat status
    {
    };
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & 0077) != 0)
    {
        return {};
    }
    return folder;
}

}  // namespace

namespace tesklayer
{

std::string detail::TemporaryFolder()
{
    const char* root = std::getenv("TMPDIR");
    std::string folder = root && *root ? root : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

std::string NativePath(const std::wstring& path)
{
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const bool hasDrive = path.size() >= 2 && path[1] == L':' &&
                          ((path[0] >= L'a' && path[0] <= L'z') || (path[0] >= L'A' && path[0] <= L'Z'));
    // A path rooted with a backslash but without a drive is on the current drive. One rooted with a slash is a
    // native path, as the host hands them over.
    const bool onCurrentDrive = !hasDrive && !path.empty() && path[0] == L'\\';
    if (!hasDrive && !onCurrentDrive)
    {
        std::wstring native = path;
        std::replace(native.begin(), native.end(), L'\\', L'/');
        return detail::ToUtf8(native);
    }
    const std::string root = DriveRoot();
    if (root.empty())
    {
        return {};
    }
    const wchar_t drive = hasDrive ? static_cast<wchar_t>(path[0] | 0x20) : kCurrentDrive;
    std::string native = root + "/" + static_cast<char>(drive);
    // The drive itself always exists, as a drive does.
    if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return {};
    }
    // Everything after the drive is taken from the drive's root, and its "." and ".." resolved by name, as the
    // platform does: ".." at the root stays at the root, so no path leaves the drive's folder.
    std::vector<std::wstring> names;
    std::size_t start = hasDrive ? 2 : 0;
    while (start < path.size())
    {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
        {
            ++end;
        }
        const std::wstring name = path.substr(start, end - start);
        if (name == L"..")
        {
            if (!names.empty())
            {
                names.pop_back();
            }
        }
        else if (!name.empty() && name != L".")
        {
            names.push_back(name);
        }
        start = end + 1;
    }
    for (const std::wstring& name : names)
    {
        native += "/" + detail::ToUtf8(name);
    }
    // A folder keeps its final separator, as callers join names to it.
    if (names.empty() || isSeparator(path.back()))
    {
        native += "/";
    }
    return native;
}

std::wstring WidePath(const std::string& nativePath)
{
    return detail::FromUtf8(nativePath);
}

}  // namespace tesklayer

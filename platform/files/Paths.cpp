#include <tesklayer/Host.h>
#include "Layer.h"

// System headers last: their macros must not reach the platform's declarations.
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace
{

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
    std::wstring rest = path;
    std::string prefix;
    const bool hasDrive = rest.size() >= 2 && rest[1] == L':' &&
                          ((rest[0] >= L'a' && rest[0] <= L'z') || (rest[0] >= L'A' && rest[0] <= L'Z'));
    if (hasDrive)
    {
        const std::string root = DriveRoot();
        if (root.empty())
        {
            return {};
        }
        prefix = root + "/" + static_cast<char>(rest[0] | 0x20);
        // The drive itself always exists, as a drive does.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return {};
        }
        rest.erase(0, 2);
        if (rest.empty() || (rest[0] != L'\\' && rest[0] != L'/'))
        {
            rest.insert(rest.begin(), L'/');
        }
    }
    for (wchar_t& c : rest)
    {
        if (c == L'\\')
        {
            c = L'/';
        }
    }
    return prefix + detail::ToUtf8(rest);
}

std::wstring WidePath(const std::string& nativePath)
{
    return detail::FromUtf8(nativePath);
}

}  // namespace tesklayer

#include "pipeline/JobFolder.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <tesklayer/Host.h>
#include <windows.h>

namespace host
{

JobFolder::JobFolder()
{
    // The layer's temporary folder ($TMPDIR), with its final slash.
    std::wstring wide(GetTempPathW(0, nullptr), L'\0');
    wide.resize(GetTempPathW(static_cast<DWORD>(wide.size()), wide.data()));
    std::string name = tesklayer::NativePath(wide) + "teskprint-XXXXXX";
    // mkdtemp makes the folder exclusively, readable by its owner only.
    if (!::mkdtemp(name.data()))
    {
        throw std::runtime_error(name.substr(0, name.size() - 6) +
                                 ": cannot make the job's folder: " + std::strerror(errno));
    }
    m_path = name;
}

JobFolder::~JobFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string JobFolder::NewName(const std::string& stem)
{
    return m_path + "/" + stem + "-" + std::to_string(++m_next);
}

}  // namespace host

// A folder of its own for a test or a benchmark: made exclusively under the temporary directory ($TMPDIR), and
// removed with all it holds when its owner goes, so that two runs at once, of one build or of two, never meet in a
// folder.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support
{

class ScratchFolder
{
public:
    // `prefix` begins the folder's name, so that one left behind by a crash says whose it was.
    explicit ScratchFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
        {
            throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                                    std::error_code(errno, std::generic_category()));
        }
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // A forked child that ends through exit() leaves its parent's folder alone.
        if (::getpid() == m_owner)
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    pid_t m_owner = ::getpid();
};

}  // namespace testing_support

// The job's private folder under $TMPDIR: packages spooled from a stream, the store of written parts and packages
// being written go there. Made readable by its owner only, and removed with everything in it when the job ends,
// however it ends.
#pragma once

#include <atomic>
#include <string>

namespace host
{

class JobFolder
{
public:
    // Throws std::runtime_error when the folder cannot be made.
    JobFolder();
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;
    ~JobFolder();

    const std::string& Path() const { return m_path; }
    // A name in the folder that nothing has used yet.
    std::string NewName(const std::string& stem);

private:
    std::string m_path;
    std::atomic<int> m_next{0};
};

}  // namespace host

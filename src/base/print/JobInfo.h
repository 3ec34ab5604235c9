#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace base::print
{

// The document name, user name and page count of one print job, read from the spooler once.
class JobInfo
{
public:
    // Throws std::runtime_error when the spooler has no record of the job.
    JobInfo(HANDLE printer, DWORD jobId);
    JobInfo(const JobInfo&) = delete;
    JobInfo& operator=(const JobInfo&) = delete;
    virtual ~JobInfo() = default;

    virtual const wchar_t* GetDocumentName() const { return m_documentName.c_str(); }
    virtual const wchar_t* GetUserName() const { return m_userName.c_str(); }
    // TotalPages + PagesPrinted.
    virtual std::uint32_t GetPageCount() const { return m_pageCount; }

private:
    std::wstring m_documentName;
    std::wstring m_userName;
    std::vector<BYTE> m_jobInfo;
    std::uint32_t m_pageCount = 0;
};

}  // namespace base::print

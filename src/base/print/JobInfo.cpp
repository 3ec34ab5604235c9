#include "print/JobInfo.h"

#include <winspool.h>

#include "exception/Check.h"

namespace base::print
{

JobInfo::JobInfo(HANDLE printer, DWORD jobId)
{
    DWORD needed = 0;
    GetJobW(printer, jobId, 2, nullptr, 0, &needed);
    m_jobInfo.resize(needed);
    if (needed < sizeof(JOB_INFO_2W) || !GetJobW(printer, jobId, 2, m_jobInfo.data(), needed, &needed))
    {
        exception::Fail<std::runtime_error>("GetJob failed.");
    }
    const auto* info = reinterpret_cast<const JOB_INFO_2W*>(m_jobInfo.data());
    m_documentName = info->pDocument ? info->pDocument : L"";
    m_userName = info->pUserName ? info->pUserName : L"";
    m_pageCount = info->TotalPages + info->PagesPrinted;
}

}  // namespace base::print

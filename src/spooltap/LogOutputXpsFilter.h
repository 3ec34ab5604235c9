#pragma once

#include <mutex>
#include <string>

#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsFilterBase.h"

namespace spooltap
{

// Copies the job's bytes through a spool file, publishes the file's path as "ZQ_TemporaryXpsFilename" for the
// filters after it, and then writes the file's bytes on unchanged. The file is a kept copy when the driver's INI
// names a LogOutput pattern, else a temporary file deleted at shutdown.
class LogOutputXpsFilter : public base::xps::filterpipeline::XpsFilterBase
{
public:
    static constexpr wchar_t kSpoolFileProperty[] = L"ZQ_TemporaryXpsFilename";

protected:
    void Run() override;
    void Finish() override {}
    void Cleanup() override;

private:
    bool KeepsCopy();

    base::utility::ModuleLock m_moduleLock;
    std::mutex m_spoolFileMutex;  // Cleanup may come on another thread while Run still works
    std::wstring m_spoolFile;     // the copy's name, once Run has chosen it
    std::wstring m_keptName;      // the name that a finished copy takes at Cleanup, for a pattern without a number
};

}  // namespace spooltap

// One print job through a chain of filters, as the spooler runs it: each filter is loaded from the driver folder
// through its two exports and runs on a thread of its own, with bounded streams between them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host
{

struct JobSettings
{
    std::string input;   // "-" is standard input
    std::string output;  // "-" is standard output
    std::string driverFolder;
    std::vector<std::string> filters;
    std::optional<std::string> ticket;
    std::wstring user;
    std::wstring title;
    bool fallback = false;
};

// Why a job did not complete: who (a filter or a file) and the cause, for one line on standard error.
class JobError : public std::runtime_error
{
public:
    JobError(const std::string& who, const std::string& cause)
        : std::runtime_error(who + ": " + cause), m_who(who), m_cause(cause)
    {
    }

    const std::string& Who() const { return m_who; }
    const std::string& Cause() const { return m_cause; }

private:
    std::string m_who;
    std::string m_cause;
};

class Job
{
public:
    explicit Job(JobSettings settings);
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job();

    // Returns when the whole job has been written; throws JobError otherwise. Leaves no temporary file.
    void Run();
    // Stops the job at once; Run then throws. Safe from any thread. Once the output is being committed the job has
    // succeeded, and a cancel does nothing: CancelSignal stays 0.
    void Cancel(int signal);
    int CancelSignal() const { return m_cancelSignal.load(); }

    // Used by the pipeline objects of the filters.
    void ReportFailure(std::size_t filter, const std::string& cause);

private:
    struct Impl;

    JobSettings m_settings;
    std::atomic<int> m_cancelSignal{0};
    // Built with the job, so that Cancel from another thread never races its creation.
    std::unique_ptr<Impl> m_impl;
};

}  // namespace host

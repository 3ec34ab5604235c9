// teskprint: plays the spooler for one job. It runs the driver's filters on an XPS file and writes what the last
// filter produces: the printer's byte stream, or an XPS package.
#include <pwd.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <tesklayer/Host.h>
#include <CLI/CLI.hpp>

#include "pipeline/FilterCatalog.h"
#include "pipeline/Job.h"
#include "pipeline/StandardDescriptors.h"
#include "xps/XmlElement.h"

namespace
{

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSignalBase = 128;

std::string ProgramFolder()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(".");
    const std::size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

std::string LoginName()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
    {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string FileName(const std::string& path)
{
    if (path == "-")
    {
        return "stdin";
    }
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size())
    {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

int Teskprint(int argc, char** argv)
{
    CLI::App app{"Runs the driver's print filters on an XPS job."};
    host::JobSettings settings;
    std::string filters;
    std::string user;
    std::string title;
    std::string ticket;
    bool verbose = false;
    app.add_option("INPUT", settings.input, "the XPS job; - is standard input")->required();
    app.add_option("-o", settings.output, "where the output goes; - is standard output")->required();
    app.add_option("--ticket", ticket, "a print ticket laid over the job's own")->check(CLI::ExistingFile);
    app.add_option("--filters", filters, "the chain, comma-separated; default: all five");
    app.add_option("--driver", settings.driverFolder, "the driver folder; default: driver beside the program");
    app.add_option("--user", user, "the job's user; default: the login name");
    app.add_option("--title", title, "the document name; default: the input's file name");
    app.add_flag("--fallback", settings.fallback, "present a platform without the rasterization service");
    app.add_flag("-v", verbose, "show the debugger output on standard error");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        const int status = app.exit(e);
        return status == 0 ? 0 : kExitUsage;
    }

    if (verbose)
    {
        tesklayer::SetDebugOutput(stderr);
    }
    settings.filters = filters.empty() ? host::DefaultChain() : SplitList(filters);
    for (const std::string& name : settings.filters)
    {
        if (!host::FindFilter(name))
        {
            std::fprintf(stderr, "teskprint: --filters: no filter is named \"%s\"\n", name.c_str());
            return kExitUsage;
        }
    }
    if (settings.driverFolder.empty())
    {
        settings.driverFolder = ProgramFolder() + "/driver";
    }
    if (!ticket.empty())
    {
        settings.ticket = ticket;
    }
    settings.user = tesklayer::WidePath(user.empty() ? LoginName() : user);
    settings.title = tesklayer::WidePath(title.empty() ? FileName(settings.input) : title);

    // Signals are taken by one thread, which cancels the job; every other thread has them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    {
        sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write
    std::signal(SIGXFSZ, SIG_IGN);  // and a file past the size limit as a full disk

    host::Job job(std::move(settings));
    std::atomic<bool> finished{false};
    std::thread watcher(
        [&]
        {
            const timespec tick{0, 50'000'000};
            while (!finished.load())
            {
                const int signal = sigtimedwait(&signals, nullptr, &tick);
                if (signal > 0)
                {
                    job.Cancel(signal);
                    // A filter may be waiting for a program it started, such as the rasteriser of the fallback
                    // road; ended, the program fails the filter's wait at once. This process runs this one job.
                    tesklayer::EndStartedPrograms();
                }
            }
        });

    int status = 0;
    try
    {
        job.Run();
    }
    catch (const host::JobError& e)
    {
        // The host's own trouble names no one else.
        std::fprintf(stderr, "teskprint: %s\n", e.Who() == "teskprint" ? e.Cause().c_str() : e.what());
        status = kExitFailed;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "teskprint: %s\n", e.what());
        status = kExitFailed;
    }
    finished = true;
    watcher.join();
    if (job.CancelSignal() != 0)
    {
        return kExitSignalBase + job.CancelSignal();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    host::HoldStandardDescriptors();
    host::xps::InitialiseXmlParser();
    // What escapes the job's own handling, such as a shortage of memory while the job is set up, still ends the
    // run with a line and a failure status rather than an abort.
    try
    {
        return Teskprint(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "teskprint: %s\n", e.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "teskprint: an unknown failure\n");
    }
    return kExitFailed;
}

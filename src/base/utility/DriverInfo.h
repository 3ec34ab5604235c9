#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <boost/format/format_fwd.hpp>

namespace base::utility
{

// Facts about the job's printer driver, read from the spooler and the driver's INI file once.
class DriverInfo
{
public:
    // Throws std::runtime_error when the spooler has no driver record for the printer, and boost's format error
    // when the INI's LogOutput pattern is not a valid format.
    explicit DriverInfo(HANDLE printer);
    DriverInfo(const DriverInfo&) = delete;
    DriverInfo& operator=(const DriverInfo&) = delete;
    virtual ~DriverInfo();

    // All paths use forward slashes.
    virtual const std::wstring& GetDriverDirectory() const;
    virtual const std::wstring& GetPrintTicketFilePath() const;
    virtual const std::wstring& GetExecutablePath() const;
    // Never null.
    virtual const wchar_t* GetNamespacePrefix() const;
    // The file-name pattern of kept spool copies; callers copy it before binding arguments.
    virtual const boost::wformat& GetLogOutputFormat() const;

    const std::wstring& GetIniPath() const { return m_iniPath; }

private:
    std::vector<BYTE> m_driverInfo;
    std::wstring m_driverDirectory;
    std::wstring m_iniPath;
    std::wstring m_printTicketFilePath;
    std::wstring m_executablePath;
    std::unique_ptr<boost::wformat> m_logOutputFormat;
    std::wstring m_namespacePrefix;
};

// A path as the driver's records name it: backslashes become forward slashes, a leading "//:" escape goes.
std::wstring MakeGenericPath(const std::wstring& path);
// Everything before the last separator; empty when there is none.
std::wstring ParentPath(const std::wstring& path);
// The last element's extension from its last full stop, the stop included; empty when there is none.
std::wstring Extension(const std::wstring& path);

}  // namespace base::utility

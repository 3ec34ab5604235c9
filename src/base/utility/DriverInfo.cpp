#include "utility/DriverInfo.h"

#include <winspool.h>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>

#include "exception/Check.h"
#include "logging/Log.h"

namespace base::utility
{
namespace
{

// INI values are read into buffers of this many characters, so a value keeps at most one less.
constexpr DWORD kIniValueCharacters = 260;
constexpr wchar_t kDefaultLogOutput[] = L"c:\\temp\\log%d.xps";
constexpr wchar_t kDefaultNamespacePrefix[] = L"ns0000";

std::wstring ReadIni(const std::wstring& iniPath, const wchar_t* section, const wchar_t* key,
                     const wchar_t* defaultValue)
{
    wchar_t value[kIniValueCharacters] = {};
    GetPrivateProfileStringW(section, key, defaultValue, value, kIniValueCharacters, iniPath.c_str());
    return value;
}

}  // namespace

std::wstring MakeGenericPath(const std::wstring& path)
{
    std::wstring generic = path;
    for (wchar_t& c : generic)
    {
        if (c == L'\\')
        {
            c = L'/';
        }
    }
    if (generic.starts_with(L"//:"))
    {
        generic.erase(0, 3);
    }
    return generic;
}

std::wstring ParentPath(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring Extension(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || name == L"." || name == L".." ? std::wstring() : name.substr(dot);
}

DriverInfo::DriverInfo(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    if (needed == 0)
    {
        exception::Fail<std::runtime_error>("GetPrinterDriver was failed.");
    }
    m_driverInfo.resize(needed);
    if (!GetPrinterDriverW(printer, nullptr, 3, m_driverInfo.data(), needed, &needed))
    {
        exception::Fail<std::runtime_error>("GetPrinterDriver was failed.");
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(m_driverInfo.data());

    // A record without a data file leaves the driver directory empty, so nothing is looked up beside it.
    if (info->pDataFile)
    {
        m_driverDirectory = ParentPath(MakeGenericPath(info->pDataFile));
    }

    const wchar_t* name = info->pDependentFiles;
    if (!name || !*name)
    {
        logging::LogWithLocation(logging::kLevelWarning, __FILE__, __LINE__, 0,
                                 "ini file couldnt find in driver info.");
    }
    else
    {
        for (; *name; name += std::wcslen(name) + 1)
        {
            const std::wstring path = MakeGenericPath(name);
            const std::wstring extension = Extension(path);
            if (boost::algorithm::iequals(extension, L".INI"))
            {
                m_iniPath = path;
            }
            else if (boost::algorithm::iequals(extension, L".EXE"))
            {
                m_executablePath = path;
            }
            if (!m_iniPath.empty() && !m_executablePath.empty())
            {
                break;
            }
        }
        if (m_iniPath.empty())
        {
            logging::LogWithLocation(logging::kLevelWarning, __FILE__, __LINE__, 0,
                                     "ini file couldnt find in driver info.");
        }
    }

    if (!m_iniPath.empty() && !m_driverDirectory.empty())
    {
        const std::wstring ticket = ReadIni(m_iniPath, L"FileInfo", L"Pt", L"");
        if (!ticket.empty())
        {
            m_printTicketFilePath = m_driverDirectory + L"/" + MakeGenericPath(ticket);
        }
    }
    m_namespacePrefix =
        m_iniPath.empty() ? std::wstring() : ReadIni(m_iniPath, L"Config", L"Ns", kDefaultNamespacePrefix);
    m_logOutputFormat = std::make_unique<boost::wformat>(
        m_iniPath.empty() ? std::wstring(kDefaultLogOutput) : ReadIni(m_iniPath, L"Debug", L"LogOutput", L""));
}

DriverInfo::~DriverInfo() = default;

const std::wstring& DriverInfo::GetDriverDirectory() const
{
    return m_driverDirectory;
}
const std::wstring& DriverInfo::GetPrintTicketFilePath() const
{
    return m_printTicketFilePath;
}
const std::wstring& DriverInfo::GetExecutablePath() const
{
    return m_executablePath;
}
const wchar_t* DriverInfo::GetNamespacePrefix() const
{
    return m_namespacePrefix.c_str();
}
const boost::wformat& DriverInfo::GetLogOutputFormat() const
{
    return *m_logOutputFormat;
}

}  // namespace base::utility

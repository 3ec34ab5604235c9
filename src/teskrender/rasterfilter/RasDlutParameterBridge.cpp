/*
 * Hands out lookup-table parameters, either a default object or those of a colour parameter file
 * the print ticket names. Configure makes the choice: it checks the file name, builds the path and
 * reads the file. m_path records the outcome, and empty means the default; DoGetDlutParameter goes
 * by it alone, so Configure must run before a file's tables can be had. The parsed file is kept
 * between calls, so the same path on the next ticket costs no second read.
 */
#include "RasDlutParameterBridge.h"

#include <sstream>
#include <vector>

#include <windows.h>

#include "exception/Check.h"
#include "xps/printschema/DacsTypeData.h"

namespace teskrender::rasterfilter
{

namespace
{

// The block of the colour parameter file that holds the printer's lookup tables.
constexpr char kDlutBlockName[] = "P_DLUT_______PRT_LM1_V01";

constexpr DWORD kReadChunkBytes = 64 * 1024;

bool IsSeparator(wchar_t character)
{
    return character == L'/' || character == L'\\';
}

// Windows drops trailing dots and spaces from a path element, so ". ." and "..." climb like "..".
bool ClimbsUp(std::wstring_view element)
{
    std::size_t dots = 0;
    for (const wchar_t character : element)
    {
        if (character == L'.')
        {
            ++dots;
        }
        else if (character != L' ')
        {
            return false;
        }
    }
    // "." names the directory itself and passes, ". ." counts two dots and climbs, and "..a" has
    // already left the loop at its letter.
    return dots >= 2;
}

// False for a missing path as well as for a directory.
bool IsRegularFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Closes the handle on every way out of ReadWholeFile, exceptions included; copying is barred
// because two owners would close it twice.
class FileHandle
{
public:
    // Sharing for writing lets the open succeed while another program holds the file open for
    // writing.
    explicit FileHandle(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (IsOpen())
        {
            CloseHandle(m_handle);
        }
    }

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The whole file; the reader needs to seek in it.
std::string ReadWholeFile(const std::wstring& path)
{
    const FileHandle file(path);
    if (!file.IsOpen())
    {
        base::exception::Fail<std::runtime_error>("The colour parameter file could not be opened.");
    }
    std::string bytes;
    std::vector<char> chunk(kReadChunkBytes);
    for (;;)
    {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), chunk.data(), kReadChunkBytes, &read, nullptr))
        {
            base::exception::Fail<std::runtime_error>("The colour parameter file could not be read.");
        }
        // A successful read of 0 bytes is how Windows reports the end of the file.
        if (read == 0)
        {
            return bytes;
        }
        bytes.append(chunk.data(), read);
    }
}

}  // namespace

const base::imaging::IDlutParameter* RasDlutParameterBridge::DoGetDlutParameter(std::uint16_t index)
{
    if (m_path.empty())
    {
        return &m_defaultDlutParameter;
    }
    return GetDacsDlutParameter(index);
}

void RasDlutParameterBridge::Configure(const std::wstring& driverDirectory,
                                       const base::xps::printschema::DacsTypeData& dacsType)
{
    if (dacsType.GetOptionId() != base::xps::printschema::DacsTypeSchema::File)
    {
        m_path.clear();
        return;
    }

    const std::wstring& fileName = dacsType.GetFileName();
    // Only the ticket's part of the path is checked, before it is joined to the directory.
    if (!IsContainedFileName(fileName))
    {
        base::exception::Fail<std::runtime_error>(
            "The colour parameter file name of the print ticket leads outside the driver directory.");
    }
    std::wstring path = driverDirectory;
    // "C:\drv" and "a.dat" give "C:\drv/a.dat"; Windows takes either separator. An empty name
    // leaves the bare directory, which IsRegularFile turns down below.
    if (!path.empty() && !IsSeparator(path.back()) && !fileName.empty())
    {
        path += L'/';
    }
    path += fileName;

    // A path without a regular file behind it changes nothing: the tables of the earlier file, or
    // the default, stay in use.
    if (path == m_path || !IsRegularFile(path))
    {
        return;
    }
    // Stored before reading: a file that fails to read is not read again while the tickets keep naming it.
    m_path = path;
    ReadFile(path);
}

void RasDlutParameterBridge::ReadFile(const std::wstring& path)
{
    std::istringstream stream(ReadWholeFile(path), std::ios::binary);
    m_dacsDlb.Read(stream);
    // Set only once Read has returned, so until a first file has been read it stays null and
    // GetDacsDlutParameter throws.
    m_pDacsDlb = &m_dacsDlb;
}

const base::imaging::IDlutParameter* RasDlutParameterBridge::GetDacsDlutParameter(std::uint16_t index) const
{
    // Reached with null when m_path was set but reading that first file threw.
    if (m_pDacsDlb == nullptr)
    {
        throw std::invalid_argument("dacsDlb is null.");
    }
    const base::imaging::dacs::IParameterBlock* pBlock = m_pDacsDlb->GetParameterBlock(kDlutBlockName);
    if (pBlock == nullptr)
    {
        throw std::logic_error("IParameterBlock couldn't be retrieved form dacs.");
    }
    // The cast gives null both for a missing parameter and for one of another type, so one check
    // covers both.
    const auto* pDlutParameter = dynamic_cast<const base::imaging::IDlutParameter*>(pBlock->GetParameter(index));
    if (pDlutParameter == nullptr)
    {
        throw std::logic_error("IDlutParameter couldn't be retrieved form dacs.");
    }
    return pDlutParameter;
}

// Walks the name element by element, splitting at either separator. "tables/lut.dat" passes,
// "a/../b" fails at its second element, and an empty name passes.
bool RasDlutParameterBridge::IsContainedFileName(const std::wstring& fileName)
{
    if (!fileName.empty() && IsSeparator(fileName.front()))
    {
        return false;  // rooted, a share ("\\server") or a device ("\\?\")
    }
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = start;
        while (end < fileName.size() && !IsSeparator(fileName[end]))
        {
            const wchar_t character = fileName[end];
            // A colon names a drive ("C:") or a stream; control characters, NUL above all, cut names short.
            if (character == L':' || character < L' ')
            {
                return false;
            }
            ++end;
        }
        if (ClimbsUp(std::wstring_view(fileName).substr(start, end - start)))
        {
            return false;
        }
        // Tested after ClimbsUp, so the last element is checked like the others.
        if (end == fileName.size())
        {
            return true;
        }
        // After a trailing separator start equals the size; substr allows that and gives an empty
        // element, which passes.
        start = end + 1;
    }
}

}  // namespace teskrender::rasterfilter

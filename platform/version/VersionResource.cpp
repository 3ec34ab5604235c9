// Version resources: the system folder's files carry the resources that the presented Windows gives them; any
// other file has none. The resource is built as the platform lays it out, and VerQueryValueW walks that layout.
#include "Layer.h"
#include "version/PresentedWindows.h"

// System headers last: their macros must not reach the platform's declarations.
#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>
#include <vector>

namespace
{

constexpr std::size_t kAlignment = 4;
constexpr std::size_t kHeaderBytes = 3 * sizeof(WORD);
constexpr WORD kBinaryValue = 0;
constexpr WORD kTextValue = 1;
constexpr DWORD kStructureVersion = 0x00010000;
constexpr DWORD kDynamicLibrary = 2;        // VFT_DLL
constexpr DWORD kWindowsNt32 = 0x00040004;  // VOS_NT_WINDOWS32
// US English in Unicode: the language and code page of the resource's one string table.
constexpr const wchar_t* kStringTable = L"040904b0";
constexpr int kVersionFields = 4;
constexpr int kBitsPerHalf = 16;

std::size_t Aligned(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

void PadTo4(std::vector<BYTE>& bytes)
{
    bytes.resize(Aligned(bytes.size()), 0);
}

void Append(std::vector<BYTE>& bytes, const void* data, std::size_t size)
{
    const auto* start = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), start, start + size);
}

// One block: header, key, value and children, each on a 4-byte boundary. valueLength counts characters for a
// text, bytes otherwise.
std::vector<BYTE> Block(const std::wstring& key, WORD type, const void* value, std::size_t valueBytes,
                        const std::vector<std::vector<BYTE>>& children)
{
    std::vector<BYTE> bytes(kHeaderBytes, 0);
    PadTo4(bytes);
    Append(bytes, key.c_str(), (key.size() + 1) * sizeof(wchar_t));
    PadTo4(bytes);
    Append(bytes, value, valueBytes);
    PadTo4(bytes);
    for (const std::vector<BYTE>& child : children)
    {
        Append(bytes, child.data(), child.size());
        PadTo4(bytes);
    }
    const WORD header[3] = {
        static_cast<WORD>(bytes.size()),
        static_cast<WORD>(type == kTextValue ? valueBytes / sizeof(wchar_t) : valueBytes),
        type,
    };
    std::memcpy(bytes.data(), header, sizeof header);
    return bytes;
}

// "7.0.6002.18107" as the two DWORDs of a fixed record; missing fields are 0.
void VersionNumbers(const std::wstring& text, DWORD& high, DWORD& low)
{
    DWORD fields[kVersionFields] = {};
    int field = 0;
    for (const wchar_t c : text)
    {
        if (c == L'.')
        {
            if (++field == kVersionFields)
            {
                break;
            }
        }
        else if (c >= L'0' && c <= L'9')
        {
            fields[field] = fields[field] * 10 + static_cast<DWORD>(c - L'0');
        }
    }
    high = (fields[0] << kBitsPerHalf) | (fields[1] & 0xFFFF);
    low = (fields[2] << kBitsPerHalf) | (fields[3] & 0xFFFF);
}

std::vector<BYTE> VersionResource(const tesklayer::SystemFile& file)
{
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = kStructureVersion;
    VersionNumbers(file.productVersion, fixed.dwProductVersionMS, fixed.dwProductVersionLS);
    fixed.dwFileVersionMS = fixed.dwProductVersionMS;
    fixed.dwFileVersionLS = fixed.dwProductVersionLS;
    fixed.dwFileOS = kWindowsNt32;
    fixed.dwFileType = kDynamicLibrary;

    const auto text = [](const std::wstring& key, const std::wstring& value)
    { return Block(key, kTextValue, value.c_str(), (value.size() + 1) * sizeof(wchar_t), {}); };
    const std::vector<BYTE> table =
        Block(kStringTable, kTextValue, nullptr, 0,
              {text(L"FileVersion", file.productVersion), text(L"OriginalFilename", file.name),
               text(L"ProductVersion", file.productVersion)});
    const std::vector<BYTE> strings = Block(L"StringFileInfo", kTextValue, nullptr, 0, {table});
    return Block(L"VS_VERSION_INFO", kBinaryValue, &fixed, sizeof fixed, {strings});
}

// Slashes and backslashes alike, letter case ignored, as the platform compares paths.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    const auto fold = [](wchar_t c) { return c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c)); };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}

// The file's resource; none with the reason in the last error.
std::optional<std::vector<BYTE>> ResourceOf(LPCWSTR path)
{
    if (!path || !*path)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    const tesklayer::WindowsEdition edition = tesklayer::detail::PresentedWindows();
    if (!edition.systemDirectory.empty())
    {
        for (const tesklayer::SystemFile& file : edition.systemFiles)
        {
            if (SamePath(path, edition.systemDirectory + L"\\" + file.name))
            {
                return VersionResource(file);
            }
        }
    }
    // A file of the machine itself: it has no resources.
    struct stat status
    {
    };
    const std::string native = tesklayer::NativePath(path);
    if (native.empty() || ::stat(native.c_str(), &status) != 0)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
}

// A block of a resource as it lies in memory.
struct BlockView
{
    const BYTE* start;
    WORD length;
    WORD valueLength;
    WORD type;
    std::wstring key;
    const BYTE* value;
    std::size_t valueBytes;
    const BYTE* children;
};

BlockView Read(const BYTE* start)
{
    BlockView view{};
    view.start = start;
    WORD header[3];
    std::memcpy(header, start, sizeof header);
    view.length = header[0];
    view.valueLength = header[1];
    view.type = header[2];
    std::size_t at = Aligned(kHeaderBytes);
    for (wchar_t c = 0;; at += sizeof(wchar_t))
    {
        std::memcpy(&c, start + at, sizeof c);
        if (c == L'\0' || at >= view.length)
        {
            at += sizeof(wchar_t);
            break;
        }
        view.key.push_back(c);
    }
    at = Aligned(at);
    view.value = start + at;
    view.valueBytes = view.type == kTextValue ? std::size_t{view.valueLength} * sizeof(wchar_t) : view.valueLength;
    view.children = start + Aligned(at + view.valueBytes);
    return view;
}

bool SameKey(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

extern "C"
{
    DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
    {
        if (lpdwHandle)
        {
            *lpdwHandle = 0;
        }
        const std::optional<std::vector<BYTE>> resource = ResourceOf(lptstrFilename);
        return resource ? static_cast<DWORD>(resource->size()) : 0;
    }

    BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
    {
        if (!lpData)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::optional<std::vector<BYTE>> resource = ResourceOf(lptstrFilename);
        if (!resource)
        {
            return FALSE;
        }
        std::memcpy(lpData, resource->data(), std::min<std::size_t>(dwLen, resource->size()));
        return TRUE;
    }

    BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen)
    {
        if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        BlockView block = Read(static_cast<const BYTE*>(pBlock));
        const std::wstring path = lpSubBlock;
        std::size_t at = 0;
        while (at < path.size())
        {
            if (path[at] == L'\\')
            {
                ++at;
                continue;
            }
            const std::size_t end = std::min(path.find(L'\\', at), path.size());
            const std::wstring name = path.substr(at, end - at);
            at = end;
            bool found = false;
            for (const BYTE* child = block.children; child < block.start + block.length;)
            {
                const BlockView view = Read(child);
                if (view.length == 0)
                {
                    break;
                }
                if (SameKey(view.key, name))
                {
                    block = view;
                    found = true;
                    break;
                }
                child += Aligned(view.length);
            }
            if (!found)
            {
                SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
                return FALSE;
            }
        }
        if (block.valueLength == 0)
        {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        *lplpBuffer = const_cast<BYTE*>(block.value);
        *puLen = block.valueLength;
        return TRUE;
    }
}

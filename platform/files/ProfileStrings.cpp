/*
 * Looks up one value in an INI-style text file by section and key name. The exported function maps
 * the caller's path with NativePath, decodes the whole file to wide text and scans it line by line
 * until the first matching key. Whatever cannot be found, from a missing file to a missing key,
 * falls back to the caller's default, which then takes the same path into the buffer. Nothing is
 * kept between calls, so a change to the file shows at the next lookup.
 */
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>

#include <tesklayer/Host.h>

#include "Layer.h"

namespace
{

std::wstring Trim(std::wstring_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first])))
    {
        ++first;
    }
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1])))
    {
        --last;
    }
    return std::wstring(text.substr(first, last - first));
}

// Compares without regard to case. The loop stops at the end of the shorter name, so the final
// test is what tells "Key" from "Keyboard".
bool SameName(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
        {
            return false;
        }
    }
    return i == a.size() && !b[i];
}

// The file's text: UTF-16 little-endian behind its byte-order mark, else UTF-8 (with or without one).
std::optional<std::wstring> ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        std::wstring text;
        // The index starts past the mark and needs two bytes per step, so an odd byte at the end
        // is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        {
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }
    const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    return tesklayer::detail::FromUtf8(std::string_view(bytes).substr(bom ? 3 : 0));
}

// The first match wins. A section that appears twice is searched in both places, as every header
// line sets inSection afresh.
std::optional<std::wstring> FindValue(const std::wstring& text, const wchar_t* section, const wchar_t* key)
{
    bool inSection = false;
    std::size_t start = 0;
    // An end of line at the very end of the text leaves one empty last line; start then passes
    // size() and the loop ends. The empty piece between \r and \n is skipped in the same way.
    while (start <= text.size())
    {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
        {
            end = text.size();
        }
        const std::wstring line = Trim(std::wstring_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';')
        {
            continue;
        }
        if (line[0] == L'[')
        {
            const std::size_t close = line.find(L']');
            // A header without its closing bracket ends the current section and opens none.
            inSection = close != std::wstring::npos && SameName(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t equals = line.find(L'=');
        if (inSection && equals != std::wstring::npos && SameName(Trim(line.substr(0, equals)), key))
        {
            std::wstring value = Trim(line.substr(equals + 1));
            // Quotes around a value are not part of it.
            if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
            {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

extern "C"
{
    DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                          LPCWSTR fileName)
    {
        // Also keeps size - 1 below from wrapping around.
        if (!buffer || size == 0)
        {
            return 0;
        }
        std::optional<std::wstring> value;
        if (section && key && fileName)
        {
            if (const auto text = ReadText(tesklayer::NativePath(fileName)))
            {
                value = FindValue(*text, section, key);
            }
            else
            {
                SetLastError(ERROR_FILE_NOT_FOUND);
            }
        }
        std::wstring result = value ? *value : Trim(defaultValue ? defaultValue : L"");
        // One place is kept for the terminator: with size 5, "abcdef" becomes "abcd" and 4 is
        // returned.
        if (result.size() > size - 1)
        {
            result.resize(size - 1);
        }
        result.copy(buffer, result.size());
        buffer[result.size()] = L'\0';
        return static_cast<DWORD>(result.size());
    }

}  // extern "C"

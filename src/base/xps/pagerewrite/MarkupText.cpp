/*
 * Converts between markup text and numbers, and from wide text to UTF-8. Reading is lenient and
 * yields 0 for text without a number, while writing is strict and throws for a value that is not
 * finite. Both use from_chars and to_chars, so the decimal separator is a point whatever the
 * locale.
 */
#include "xps/pagerewrite/MarkupText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "exception/Check.h"
#include "utility/StringUtility.h"

namespace base::xps
{
namespace
{

constexpr bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v';
}

constexpr bool CanStartNumber(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+';
}

// Enough for any finite double in fixed notation with the digits the markup uses.
constexpr std::size_t kNumberBufferSize = 400;

}  // namespace

// Reads the number at the start of the text and ignores what follows: " +12.5px" gives 12.5, since
// blanks and one plus sign are skipped and the p ends the scan.
float ParseMarkupNumber(std::wstring_view text)
{
    std::size_t position = 0;
    while (position < text.size() && IsBlank(text[position]))
    {
        ++position;
    }
    // from_chars reads the narrow characters of a number and takes no leading plus sign.
    std::string narrow;
    bool first = true;
    for (; position < text.size(); ++position)
    {
        const wchar_t c = text[position];
        if (first && c == L'+')
        {
            first = false;
            continue;
        }
        first = false;
        if (!CanStartNumber(c) && c != L'e' && c != L'E')
        {
            break;
        }
        narrow.push_back(static_cast<char>(c));
    }
    double value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (error == std::errc::result_out_of_range)
    {
        // Too large for a double: a size no page has, which the writer then refuses as not finite.
        return narrow.starts_with('-') ? -std::numeric_limits<float>::infinity()
                                       : std::numeric_limits<float>::infinity();
    }
    if (error != std::errc())
    {
        // Reached for empty text or text without a leading number, such as "auto".
        return 0;
    }
    return static_cast<float>(value);
}

std::wstring FormatMarkupNumber(double value, int digits)
{
    if (!std::isfinite(value))
    {
        exception::Fail<std::logic_error>("a page length or transform is not a finite number.");
    }
    char buffer[kNumberBufferSize];
    // The largest double has 309 digits before the point, so the sign, the point and two decimals
    // still fit the buffer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, digits);
    if (error != std::errc())
    {
        exception::Fail<std::logic_error>("a page length or transform is too large to write.");
    }
    return std::wstring(buffer, end);
}

std::string ToUtf8(std::wstring_view text)
{
    // The conversion takes a terminated string, so the text is cut at the first null character and
    // copied to gain a terminator.
    const std::wstring terminated(text.substr(0, text.find(L'\0')));
    const int size = utility::StringUtility::WideToUtf8(terminated.c_str(), nullptr, 0);
    // The size counts the terminator, so 1 means empty text and anything less a failure; both give
    // an empty string.
    if (size <= 1)
    {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    const int written = utility::StringUtility::WideToUtf8(terminated.c_str(), utf8.data(), size);
    // Removes the terminator: for "AB" the size is 3 and the result keeps 2 bytes.
    utf8.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
    return utf8;
}

}  // namespace base::xps

#include "utility/StringUtility.h"

#include <cstdint>
#include <type_traits>

#include "exception/Check.h"

namespace base::utility
{
namespace
{

int Convert(UINT codePage, const wchar_t* text, char* buffer, int size, std::source_location where)
{
    exception::RequireArgument(text, "pWideCharStr is null.", where);
    return WideCharToMultiByte(codePage, 0, text, -1, buffer, buffer ? size : 0, nullptr, nullptr);
}

}  // namespace

int StringUtility::WideToUtf8(const wchar_t* pWideCharStr, char* buffer, int bufferSize)
{
    return Convert(CP_UTF8, pWideCharStr, buffer, bufferSize, std::source_location::current());
}

int StringUtility::WideToAnsi(const wchar_t* pWideCharStr, char* buffer, int bufferSize)
{
    return Convert(CP_ACP, pWideCharStr, buffer, bufferSize, std::source_location::current());
}

bool StringValidator::Validate(const wchar_t* pTestTarget, const std::vector<Range>& ranges)
{
    exception::RequireArgument(pTestTarget, "pTestTarget is null.");
    if (ranges.empty())
    {
        return true;
    }
    if (!*pTestTarget)
    {
        return false;
    }
    for (const wchar_t* p = pTestTarget; *p; ++p)
    {
        // Counted as UTF-16 code units: a character beyond the first plane is its two surrogates.
        const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*p));
        const auto passes = [&](std::uint32_t unit)
        {
            for (const Range& range : ranges)
            {
                if (range.GetMinimum() <= unit && unit <= range.GetMaximum())
                {
                    return true;
                }
            }
            return false;
        };
        if (c > 0xFFFF ? !(passes(0xD800 + ((c - 0x10000) >> 10)) && passes(0xDC00 + ((c - 0x10000) & 0x3FF)))
                       : !passes(c))
        {
            return false;
        }
    }
    return true;
}

bool StringValidator::ValidateRange(const wchar_t* pTestTarget, std::uint16_t lower, std::uint16_t upper)
{
    return Validate(pTestTarget, {Range(lower, upper)});
}

}  // namespace base::utility

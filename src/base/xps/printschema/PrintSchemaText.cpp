#include "xps/printschema/PrintSchemaText.h"

#include <cwctype>
#include <limits>

namespace base::xps::printschema
{

std::wstring Join(const wchar_t* prefix, const wchar_t* name)
{
    std::wstring text(prefix ? prefix : L"");
    text += name ? name : L"";
    return text;
}

std::wstring FormatInteger(std::int32_t value)
{
    return std::to_wstring(value);
}

std::int32_t ParseDecimal(const wchar_t* text)
{
    const wchar_t* p = text ? text : L"";
    while (*p && std::iswspace(static_cast<wint_t>(*p)))
    {
        ++p;
    }
    bool negative = false;
    if (*p == L'+' || *p == L'-')
    {
        negative = *p == L'-';
        ++p;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t magnitude = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
    {
        if (magnitude <= kMax + 1)
        {
            magnitude = magnitude * 10 + (*p - L'0');
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kMax)
    {
        return static_cast<std::int32_t>(kMax);
    }
    if (value < kMin)
    {
        return static_cast<std::int32_t>(kMin);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace base::xps::printschema

#pragma once

#include <vector>

#include <windows.h>

namespace base::utility
{

// Conversions of a null-terminated wide text, terminator included. With a null buffer or a size of 0 they give
// the bytes needed; 0 means failure.
class StringUtility
{
public:
    static int WideToUtf8(const wchar_t* pWideCharStr, char* buffer, int bufferSize);
    static int WideToAnsi(const wchar_t* pWideCharStr, char* buffer, int bufferSize);
};

// An inclusive range of UTF-16 code units.
class Range
{
public:
    Range(std::uint32_t minimum, std::uint32_t maximum) : m_minimum(minimum), m_maximum(maximum) {}
    virtual ~Range() = default;
    virtual std::uint32_t GetMinimum() const { return m_minimum; }
    virtual std::uint32_t GetMaximum() const { return m_maximum; }
    virtual void SetMinimum(std::uint32_t minimum) { m_minimum = minimum; }
    virtual void SetMaximum(std::uint32_t maximum) { m_maximum = maximum; }

private:
    std::uint32_t m_minimum;
    std::uint32_t m_maximum;
};

class StringValidator
{
public:
    // True when every character lies in one of the ranges; true for no ranges, false for an empty text.
    static bool Validate(const wchar_t* pTestTarget, const std::vector<Range>& ranges);
    static bool ValidateRange(const wchar_t* pTestTarget, std::uint16_t lower, std::uint16_t upper);
};

}  // namespace base::utility

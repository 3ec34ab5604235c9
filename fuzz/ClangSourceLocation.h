// The fuzz build is the one build made with clang, and clang 14 lacks the builtin on which the standard library's
// <source_location> rests, so that header declares nothing there. The fuzz preset includes this file first in
// every translation unit; it supplies the same class from clang's older location builtins, which a default
// argument evaluates at the caller's site just as the standard one does.
#pragma once

#include <source_location>

#if defined(__clang__) && !__has_builtin(__builtin_source_location)

#include <cstdint>

namespace std
{

struct source_location
{
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             uint_least32_t line = __builtin_LINE(),
                                             uint_least32_t column = __builtin_COLUMN()) noexcept
    {
        source_location location;
        location.m_file = file;
        location.m_function = function;
        location.m_line = line;
        location.m_column = column;
        return location;
    }

    constexpr source_location() noexcept = default;
    constexpr uint_least32_t line() const noexcept { return m_line; }
    constexpr uint_least32_t column() const noexcept { return m_column; }
    constexpr const char* file_name() const noexcept { return m_file; }
    constexpr const char* function_name() const noexcept { return m_function; }

private:
    const char* m_file = "";
    const char* m_function = "";
    uint_least32_t m_line = 0;
    uint_least32_t m_column = 0;
};

}  // namespace std

#endif

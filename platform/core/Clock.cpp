#include "Layer.h"

// System headers last: their macros must not reach the platform's declarations.
#include <chrono>
#include <ctime>

extern "C"
{
    void WINAPI GetLocalTime(SYSTEMTIME* time)
    {
        if (!time)
        {
            return;
        }
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        ::localtime_r(&seconds, &local);
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        constexpr int kTmYearBase = 1900;
        time->wYear = static_cast<WORD>(local.tm_year + kTmYearBase);
        time->wMonth = static_cast<WORD>(local.tm_mon + 1);
        time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
        time->wDay = static_cast<WORD>(local.tm_mday);
        time->wHour = static_cast<WORD>(local.tm_hour);
        time->wMinute = static_cast<WORD>(local.tm_min);
        time->wSecond = static_cast<WORD>(local.tm_sec);
        time->wMilliseconds = static_cast<WORD>(milliseconds);
    }

}  // extern "C"

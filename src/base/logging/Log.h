// The process-wide log: every line goes, under one mutex, to every registered consumer. There is no filtering by
// level, no file and no time stamp. A log call never throws for lack of memory (the line is then dropped), so that
// COM methods and exception handlers may log; only a null format or file name throws.
#pragma once

#include <string>
#include <string_view>

#include "logging/ILogConsumer.h"

namespace base::logging
{

constexpr int kLevelError = 2;
constexpr int kLevelWarning = 3;
constexpr int kLevelInformation = 4;

// Formatted texts are cut at this many characters, terminator included.
constexpr std::size_t kLogBufferCharacters = 32768;

void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "file(line) : ErrorID:id(0xid) message\n".
void LogWithLocation(int level, const char* fileName, int line, int errorId, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The wide twin: %s takes a wide string.
void LogWithLocation(int level, const wchar_t* fileName, int line, int errorId, const wchar_t* format, ...);

// Logs a text that came from outside (an exception, a ticket) as data, never as a format.
void LogText(int level, std::string_view text);

std::string FormatLogMessage(const char* format, va_list arguments);
std::wstring FormatLogMessage(const wchar_t* format, va_list arguments);

void RegisterLogConsumer(ILogConsumer* consumer);
void UnregisterLogConsumer(ILogConsumer* consumer);
bool IsLogConsumerRegistered(const ILogConsumer* consumer);

}  // namespace base::logging

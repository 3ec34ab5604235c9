/*
 * Puts an error message behind its file and line and logs it at error level; throwing is left to
 * callers.
 */
#include "exception/Check.h"

#include "logging/Log.h"

namespace base::exception
{

std::string LocatedText(std::string_view message, const char* fileName, int line)
{
    // A std::string must not be built from null.
    std::string text = fileName ? fileName : "";
    text += '(';
    text += std::to_string(line);
    text += ") : ";
    text += message;
    text += '\n';
    return text;
}

void LogError(std::string_view message, std::source_location where)
{
    LogLocatedError(LocatedText(message, where.file_name(), static_cast<int>(where.line())));
}

void LogLocatedError(const std::string& text)
{
    logging::LogText(logging::kLevelError, text);
}

}  // namespace base::exception

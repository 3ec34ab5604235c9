#include "exception/Check.h"

#include "logging/Log.h"

namespace base::exception
{

std::string LocatedText(std::string_view message, const char* fileName, int line)
{
    std::string text = fileName ? fileName : "";
    text += '(';
    text += std::to_string(line);
    text += ") : ";
    text += message;
    text += '\n';
    return text;
}

void LogLocatedError(const std::string& text)
{
    logging::LogText(logging::kLevelError, text);
}

}  // namespace base::exception

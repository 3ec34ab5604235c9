/*
 * Turns an HRESULT into readable text and builds HresultError's message from it once, at
 * construction, so that what() only returns a stored string.
 */
#include "exception/Exceptions.h"

#include <cstdio>

#include "exception/Check.h"

namespace base::exception
{

std::string FormatHresultMessage(HRESULT hr)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr),
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (length == 0 || !text)
    {
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "Unknown error 0x%x\n", static_cast<unsigned>(hr));
        return fallback;
    }
    // The system allocated this buffer, so the text is copied out before LocalFree gives it back.
    std::string message(text, length);
    LocalFree(text);
    return message;
}

HresultError::HresultError(HRESULT hr, const char* fileName, int line)
    : m_hr(hr), m_text(LocatedText(FormatHresultMessage(hr), fileName, line))
{
}

// Context "X" gives "file(line) : X: system message", followed by LocatedText's own newline.
HresultError::HresultError(HRESULT hr, std::string_view context, const char* fileName, int line)
    : m_hr(hr), m_text(LocatedText(std::string(context) + ": " + FormatHresultMessage(hr), fileName, line))
{
}

}  // namespace base::exception

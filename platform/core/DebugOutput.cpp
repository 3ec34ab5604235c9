#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include <tesklayer/Host.h>

#include "Layer.h"

namespace
{

std::atomic<std::FILE*> g_debugOutput{nullptr};
std::mutex g_debugMutex;
thread_local std::string t_firstErrorText;
thread_local std::string t_lastErrorText;

// "file(line) : text", where text is not "ErrorID:...": the error idiom's form.
void RememberErrorText(const std::string& text)
{
    const std::size_t marker = text.find(") : ");
    if (marker == std::string::npos || marker == 0 || text.find('(') == std::string::npos)
    {
        return;
    }
    std::string message = text.substr(marker + 4);
    if (message.starts_with("ErrorID:"))
    {
        return;
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    {
        message.pop_back();
    }
    for (char& c : message)
    {
        if (c == '\n' || c == '\r')
        {
            c = ' ';
        }
    }
    if (!message.empty())
    {
        if (t_firstErrorText.empty())
        {
            t_firstErrorText = message;
        }
        t_lastErrorText = message;
    }
}

void Write(const std::string& text)
{
    RememberErrorText(text);
    std::FILE* stream = g_debugOutput.load();
    if (!stream)
    {
        return;
    }
    std::lock_guard lock(g_debugMutex);
    // The trace is best effort: one that cannot be written must not change what the caller does.
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stream));
    static_cast<void>(std::fflush(stream));
}

}  // namespace

namespace tesklayer
{

void SetDebugOutput(std::FILE* stream)
{
    g_debugOutput.store(stream);
}

std::string LastErrorTextOfThread()
{
    return t_lastErrorText;
}

std::string FirstErrorTextOfThread()
{
    return t_firstErrorText;
}

void ClearErrorTextOfThread()
{
    t_firstErrorText.clear();
    t_lastErrorText.clear();
}

}  // namespace tesklayer

extern "C"
{
    void WINAPI OutputDebugStringA(LPCSTR text)
    {
        if (text)
        {
            Write(text);
        }
    }

    void WINAPI OutputDebugStringW(LPCWSTR text)
    {
        if (text)
        {
            Write(tesklayer::detail::ToUtf8(text));
        }
    }

}  // extern "C"

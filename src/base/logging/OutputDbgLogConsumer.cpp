/*
 * Hands narrow and wide log lines to the matching Windows debugger call, adding no line end.
 */
#include "logging/OutputDbgLogConsumer.h"

#include <windows.h>

namespace base::logging
{

void OutputDbgLogConsumer::Write(int, const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

void OutputDbgLogConsumer::Write(int, const std::wstring& text)
{
    OutputDebugStringW(text.c_str());
}

}  // namespace base::logging

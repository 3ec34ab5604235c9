#include "logging/Log.h"

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include <strsafe.h>

#include "exception/Check.h"

namespace base::logging
{
namespace
{

// Consumers in registration order, guarded with the mutex that is also held while they run.
struct ConsumerList
{
    std::mutex mutex;
    std::vector<ILogConsumer*> consumers;
};

ConsumerList& Consumers()
{
    static ConsumerList list;
    return list;
}

// A null format is the caller's error: its located text is logged, then thrown.
[[noreturn]] void NullArgument(const char* message, std::source_location where = std::source_location::current())
{
    base::exception::Fail<std::invalid_argument>(message, where);
}

template <class Char>
void Dispatch(int level, const Char* format, ...)
{
    ConsumerList& list = Consumers();
    std::lock_guard lock(list.mutex);
    for (ILogConsumer* consumer : list.consumers)
    {
        // A consumer's failure never reaches the caller, nor keeps the next consumer from its line.
        try
        {
            va_list arguments;
            va_start(arguments, format);
            const auto text = FormatLogMessage(format, arguments);
            va_end(arguments);
            consumer->Write(level, text);
        }
        catch (...)
        {
        }
    }
}

// The located line: "file(line) : ErrorID:id(0xid) message\n", the id in decimal and in hexadecimal.
template <class Char>
void LogLocated(int level, const Char* fileName, int line, int errorId, const Char* lineFormat, const Char* format,
                va_list arguments)
{
    if (!fileName)
    {
        NullArgument("pFileName is null.");
    }
    if (!format)
    {
        NullArgument("pMessage is null.");
    }
    // Log calls sit in COM methods and in the handlers that map exceptions to HRESULTs, which nothing may leave:
    // a line that finds no memory to be formatted in is dropped.
    try
    {
        const auto message = FormatLogMessage(format, arguments);
        Dispatch(level, lineFormat, fileName, line, errorId, static_cast<unsigned>(errorId), message.c_str());
    }
    catch (const std::bad_alloc&)
    {
    }
}

}  // namespace

std::string FormatLogMessage(const char* format, va_list arguments)
{
    if (!format)
    {
        NullArgument("pMessage is null.");
    }
    const auto buffer = std::make_unique<char[]>(kLogBufferCharacters);
    // An over-long text is cut; StringCchVPrintfA never writes past the buffer.
    StringCchVPrintfA(buffer.get(), kLogBufferCharacters, format, arguments);
    return buffer.get();
}

std::wstring FormatLogMessage(const wchar_t* format, va_list arguments)
{
    if (!format)
    {
        NullArgument("pMessage is null.");
    }
    const auto buffer = std::make_unique<wchar_t[]>(kLogBufferCharacters);
    StringCchVPrintfW(buffer.get(), kLogBufferCharacters, format, arguments);
    return buffer.get();
}

void Log(int level, const char* format, ...)
{
    if (!format)
    {
        NullArgument("pMessage is null");
    }
    va_list arguments;
    va_start(arguments, format);
    // As in LogLocated, a line without memory to be formatted in is dropped.
    try
    {
        const std::string text = FormatLogMessage(format, arguments);
        Dispatch(level, "%s", text.c_str());
    }
    catch (const std::bad_alloc&)
    {
    }
    va_end(arguments);
}

void LogText(int level, std::string_view text)
{
    try
    {
        const std::string copy(text);
        Log(level, "%s", copy.c_str());
    }
    catch (const std::bad_alloc&)
    {
    }
}

void LogWithLocation(int level, const char* fileName, int line, int errorId, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogLocated(level, fileName, line, errorId, "%s(%d) : ErrorID:%d(0x%x) %s\n", format, arguments);
    va_end(arguments);
}

void LogWithLocation(int level, const wchar_t* fileName, int line, int errorId, const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogLocated(level, fileName, line, errorId, L"%s(%d) : ErrorID:%d(0x%x) %s\n", format, arguments);
    va_end(arguments);
}

void RegisterLogConsumer(ILogConsumer* consumer)
{
    ConsumerList& list = Consumers();
    std::lock_guard lock(list.mutex);
    if (IsLogConsumerRegistered(consumer))
    {
        throw std::logic_error("the LogConsumer you specified is already registered.");
    }
    list.consumers.push_back(consumer);
}

void UnregisterLogConsumer(ILogConsumer* consumer)
{
    ConsumerList& list = Consumers();
    std::lock_guard lock(list.mutex);
    if (!IsLogConsumerRegistered(consumer))
    {
        throw std::logic_error("the LogConsumer you specified is not registered.");
    }
    std::erase(list.consumers, consumer);
}

bool IsLogConsumerRegistered(const ILogConsumer* consumer)
{
    const auto& consumers = Consumers().consumers;
    return std::find(consumers.begin(), consumers.end(), consumer) != consumers.end();
}

}  // namespace base::logging

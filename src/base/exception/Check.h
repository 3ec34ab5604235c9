// The error idiom: a broken precondition or a failed call is logged where it happens, with its location, and
// travels as an exception that carries the same text.
//
//     RequireArgument(pFixedPage, "pFixedPage is null.");
//     ThrowIfFailed(pStream->ReadBytes(buffer, size, &read, &endOfFile));
//     Fail<std::runtime_error>("GetPrinterDriver was failed.");
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

#include <windows.h>

#include "exception/Exceptions.h"

namespace base::exception
{

// "file(line) : message\n", with the file relative to the repository.
std::string LocatedText(std::string_view message, const char* fileName, int line);

// Logs the message's located text at level 2, as Fail does, without throwing: for an error that another one,
// logged after it, only passes on.
void LogError(std::string_view message, std::source_location where = std::source_location::current());

// Logs the message's located text at level 2, then throws E carrying that text.
template <class E = std::logic_error>
[[noreturn]] void Fail(std::string_view message, std::source_location where = std::source_location::current());

template <class T>
void RequireArgument(const T& value, std::string_view message,
                     std::source_location where = std::source_location::current())
{
    if (!value)
    {
        Fail<std::invalid_argument>(message, where);
    }
}

// Throws HresultError for a failed HRESULT, naming the caller's location; logs nothing.
inline void ThrowIfFailed(HRESULT hr, std::source_location where = std::source_location::current())
{
    if (FAILED(hr))
    {
        throw HresultError(hr, where.file_name(), static_cast<int>(where.line()));
    }
}

// The same, the text saying first what could not be done.
inline void ThrowIfFailed(HRESULT hr, std::string_view context,
                          std::source_location where = std::source_location::current())
{
    if (FAILED(hr))
    {
        throw HresultError(hr, context, where.file_name(), static_cast<int>(where.line()));
    }
}

void LogLocatedError(const std::string& text);

template <class E>
[[noreturn]] void Fail(std::string_view message, std::source_location where)
{
    const std::string text = LocatedText(message, where.file_name(), static_cast<int>(where.line()));
    LogLocatedError(text);
    throw E(text);
}

}  // namespace base::exception

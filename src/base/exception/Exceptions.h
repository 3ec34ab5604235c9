// The system's own exceptions. Each carries the text it was built with; what() returns it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <windows.h>

namespace base::exception
{

// A failed COM or system call. Its text is the located system message for the HRESULT.
class HresultError : public std::exception
{
public:
    HresultError(HRESULT hr, const char* fileName, int line);
    // The same with what could not be done before the system message ("PageScaling's ScaleWidth could not be
    // read: Element not found."), where the bare message would leave the reader of the line guessing.
    HresultError(HRESULT hr, std::string_view context, const char* fileName, int line);

    const char* what() const noexcept override { return m_text.c_str(); }
    virtual HRESULT GetHresult() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
    std::string m_text;
};

// The system's message text for an HRESULT, as the system gives it (normally ending in "\r\n"), or
// "Unknown error 0x<hex>\n".
std::string FormatHresultMessage(HRESULT hr);

class Error : public std::exception
{
public:
    explicit Error(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// A feature accessor's feature id was asked for before one was set.
class InvalidFeatureIdError : public Error
{
public:
    using Error::Error;
};

// A feature accessor's option id was asked for before one was set, or under an invalid feature id.
class InvalidOptionIdError : public Error
{
public:
    using Error::Error;
};

// A scope, image type or setting that a class does not support.
class NotSupportedException : public std::exception
{
public:
    explicit NotSupportedException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// An operation that a class does not offer.
class NotImplementedException : public std::exception
{
public:
    explicit NotImplementedException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace base::exception

#pragma once

#include <string>

namespace base::logging
{

// A sink of finished log lines. The registry does not own consumers. A consumer runs under the log mutex and
// must not log.
class ILogConsumer
{
public:
    virtual void Write(int level, const std::string& text) = 0;
    virtual void Write(int level, const std::wstring& text) = 0;

protected:
    ~ILogConsumer() = default;
};

}  // namespace base::logging

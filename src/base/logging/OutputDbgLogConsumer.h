#pragma once

#include "logging/ILogConsumer.h"

namespace base::logging
{

// Writes every line to the debugger output; the level is not shown.
class OutputDbgLogConsumer final : public ILogConsumer
{
public:
    void Write(int level, const std::string& text) override;
    void Write(int level, const std::wstring& text) override;
};

}  // namespace base::logging

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "logging/Log.h"

namespace test
{

// Collects what is logged while it lives.
class LogCapture final : public base::logging::ILogConsumer
{
public:
    LogCapture() { base::logging::RegisterLogConsumer(this); }
    ~LogCapture() { base::logging::UnregisterLogConsumer(this); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(int level, const std::string& text) override { m_lines.emplace_back(level, text); }
    void Write(int level, const std::wstring& text) override
    {
        m_lines.emplace_back(level, std::string(text.begin(), text.end()));
    }

    const std::vector<std::pair<int, std::string>>& Lines() const { return m_lines; }

private:
    std::vector<std::pair<int, std::string>> m_lines;
};

}  // namespace test

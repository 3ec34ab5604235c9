#pragma once

#include <cstdint>

#include "alla/ErrorRecord.h"

namespace alla
{

// A coder's errors: each goes to the caller's record (when there is one, replacing the earlier error there) and
// the first one is kept here, so that the coder itself knows it failed even without a record.
class ErrorState
{
public:
    explicit ErrorState(ErrorRecord* record) : m_record(record) {}

    std::int32_t fail(std::int32_t code)
    {
        if (m_record != nullptr)
        {
            m_record->set(error_message(code), code);
        }
        if (m_first == ErrorRecord::kNoError)
        {
            m_first = code;
        }
        return code;
    }
    // Records an error that stands for all earlier ones.
    std::int32_t replace(std::int32_t code)
    {
        m_first = ErrorRecord::kNoError;
        return fail(code);
    }
    bool ok() const { return m_first == ErrorRecord::kNoError; }
    std::int32_t first() const { return m_first; }
    void clear() { m_first = ErrorRecord::kNoError; }

private:
    ErrorRecord* m_record;
    std::int32_t m_first = ErrorRecord::kNoError;
};

}  // namespace alla

#pragma once

#include <cstdint>

namespace alla
{

// Where the caller receives the codec's errors: the last error's code and message. A fresh record is ok (code -1).
class ErrorRecord
{
public:
    static constexpr std::int32_t kNoError = -1;

    // Records an error, replacing any earlier one. The message must outlive the record (the codec passes literals).
    void set(const char* message, std::int32_t code)
    {
        m_message = message;
        m_code = code;
    }
    // Forgets the recorded error.
    void clear()
    {
        m_message = nullptr;
        m_code = kNoError;
    }
    const char* message() const { return m_message; }
    std::int32_t code() const { return m_code; }
    bool ok() const { return m_code == kNoError; }

private:
    const char* m_message = nullptr;
    std::int32_t m_code = kNoError;
};

// The message of a codec error code, or an empty text for an unknown code.
const char* error_message(std::int32_t code);

}  // namespace alla

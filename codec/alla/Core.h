#pragma once

#include <cstdint>

#include "alla/AllocatorRecord.h"
#include "alla/ErrorState.h"
#include "alla/Info.h"

namespace alla
{

// The base of the encoder and the decoder: the coder's own, normalised copy of the parameter record, the line
// counter and the coder's own error state. Errors also go to the caller's error record when the record names one;
// the error state lets a caller without a record learn of them too.
class Core
{
public:
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    virtual ~Core();

    // Fills the symbol counts (encoder) or lookup sizes (decoder) of the coder's copy of the record.
    virtual void set_symbol_counts() = 0;

    // True while no error has been met since construction or the last reset.
    bool ok() const { return m_errors.ok(); }
    // The code of the first error met since construction or the last reset, or -1.
    std::int32_t error_code() const { return m_errors.first(); }
    // Lines coded so far (the line counter L).
    std::int32_t line_count() const { return m_line; }
    // The coder's own record; only valid while the construction got that far (the record copy exists).
    const Info& info() const { return *m_info; }

protected:
    // Copies the record through its allocator (error 160 on failure), derives the component count into the
    // components and pixel size fields and normalises it; a failed check releases the copy.
    explicit Core(const Info& info);

    std::int32_t fail(std::int32_t code) { return m_errors.fail(code); }
    bool has_info() const { return static_cast<bool>(m_info); }
    Info& mutable_info() { return *m_info; }

    Owned<Info> m_info;
    std::int32_t m_line = 0;
    ErrorState m_errors;
    const AllocatorRecord* m_allocator = nullptr;
};

}  // namespace alla

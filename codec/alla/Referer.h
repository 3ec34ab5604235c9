#pragma once

#include <cstdint>

#include "alla/ErrorState.h"
#include "alla/Info.h"

namespace alla
{

enum class ReferenceKind
{
    None,     // code 255: predicts nothing
    Generic,  // a fixed place on the current or the previous line
    LeftRun,  // code 1: the pixel left of where the run starts, repeated
    Ruc,      // code 240: of the last two literal colours, the one that differs from the left pixel
};

// One reference of the model: what it predicts for position 0 of a line. Predictor (encoder) and Distributor
// (decoder) build on it.
class Referer
{
public:
    static constexpr std::int32_t kErrorBadReference = 120;

    explicit Referer(ErrorState& errors) : m_errors(errors) {}
    Referer(const Referer&) = delete;
    Referer& operator=(const Referer&) = delete;
    virtual ~Referer() = default;

    // Takes a reference code and its kind; records error 120 for a code that names no reference.
    bool init_pref(std::int32_t code);

    std::int32_t code() const { return m_code; }
    ReferenceKind kind() const { return m_kind; }
    // For a generic reference: whether it reads the previous line, and its distance in pixels from position x.
    bool on_previous_line() const { return m_previousLine; }
    std::int32_t delta() const { return m_delta; }

    // The two RUC colours, a pixel each (0 when created; kept over resets).
    std::uint8_t m_rucA[8] = {};
    std::uint8_t m_rucB[8] = {};

protected:
    ErrorState& m_errors;
    std::int32_t m_code = kReferenceNone;
    ReferenceKind m_kind = ReferenceKind::None;
    bool m_previousLine = false;
    std::int32_t m_delta = 0;
};

}  // namespace alla

/*
 * Translates a reference code into the kind, line and pixel distance that the encoder's and
 * decoder's references work from.
 */
#include "alla/Referer.h"

namespace alla
{

bool Referer::init_pref(std::int32_t code)
{
    m_code = code;
    // Cleared first so that nothing remains of an earlier code; the RUC colours are left alone.
    m_previousLine = false;
    m_delta = 0;
    if (code == kReferenceLeft)
    {
        m_kind = ReferenceKind::LeftRun;
        m_delta = -1;
    }
    else if (code > kReferenceLeft && code <= kReferenceFarthestLeft)
    {
        m_kind = ReferenceKind::Generic;
        // Code 5, for example, predicts from 5 pixels to the left on the same line.
        m_delta = -code;
    }
    else if (code >= kReferenceAboveLeft && code <= kReferenceAboveRight2)
    {
        // 128 to 131: the previous line, one to the left through two to the right.
        m_kind = ReferenceKind::Generic;
        m_previousLine = true;
        m_delta = code - kReferenceAbove;
    }
    else if (code == kReferenceRuc)
    {
        m_kind = ReferenceKind::Ruc;
    }
    else if (code == kReferenceNone)
    {
        m_kind = ReferenceKind::None;
    }
    else
    {
        // A rejected code still leaves a usable state: kind None, which matches no pixels.
        m_kind = ReferenceKind::None;
        m_errors.fail(kErrorBadReference);
        return false;
    }
    return true;
}

}  // namespace alla

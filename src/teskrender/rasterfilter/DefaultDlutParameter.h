#pragma once

#include "imaging/IDlutParameter.h"

namespace teskrender::rasterfilter
{

// The device lookup table used when the print ticket names no colour parameter file.
//
// Its curves are the identity. Its grid is computed, not typed, from the inks of the cube's corners. A colour
// is taken as its hue at full brightness and its brightness (its largest component). The hue at full brightness
// is the mix of white, a secondary and a primary (the face of the hue tetrahedron it lies on), and takes the
// same mix of their inks. Darker colours keep most of those colour inks and add black, so that they stay
// coloured instead of fading to grey; black is black ink alone. White takes no ink and a grey has no hue, so
// greys print with black ink only, along a tone curve through the printer's middle grey. The result is
// continuous, reproduces the corner inks exactly, and every ink moves one way only along each line from white
// or from black to a corner.
class DefaultDlutParameter final : public base::imaging::IDlutParameter
{
public:
    DefaultDlutParameter();

    // The one built-in table, shared by every instance; it never changes.
    const base::imaging::DlutTable* GetTable() const override;
};

}  // namespace teskrender::rasterfilter

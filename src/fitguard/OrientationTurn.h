// A quarter turn of a page orientation: Landscape -> Portrait -> ReverseLandscape -> ReversePortrait -> Landscape.
#pragma once

#include "xps/printschema/OrientationData.h"

namespace base::xps::printschema
{

// Any other option is a std::logic_error "Unexpected Option Id.".
void RotateOrientation(OrientationData& orientation);

// Whether the orientation is set and lies across the media: Landscape or ReverseLandscape.
bool IsLandscape(const OrientationData& orientation);

}  // namespace base::xps::printschema

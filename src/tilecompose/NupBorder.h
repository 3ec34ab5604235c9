// The border drawn around a cell of an N-up sheet: an empty Path over the page's content.
#pragma once

#include <string>

#include "NupUtility.h"

namespace tilecompose
{

// "Path Data=\"F1 M l,t L r,t r,b l,b l,t\"": the cell closed clockwise from its top-left corner, each
// coordinate with two digits and residues of magnitude at most 0.001 written as 0.
std::wstring FormatBorderPath(const Rect& cell);

// " Stroke=\"#ff000000\" StrokeThickness=\"0.5\" /": a thin black line, and the tag closes itself.
std::wstring FormatBorderStroke();

}  // namespace tilecompose

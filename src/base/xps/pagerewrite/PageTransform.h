// The matrices that turn and scale a page, and their text in a Canvas's RenderTransform. Lengths are markup
// units (1/96 inch); angles are degrees in the sense of GDI+ rotation.
#pragma once

#include <string>

#include "xps/pagerewrite/Matrix.h"

namespace base::xps
{

// A rectangle: origin, width and height, in markup units.
struct PageRect
{
    float x;
    float y;
    float width;
    float height;
};

// The matrix becomes a rotation by the angle, then a uniform scale, shifted so that the transformed rectangle
// lies in the positive quadrant with a corner at the origin. Only the rectangle's width and height count.
void SetRotateScaleTransform(const PageRect& page, float angle, float scale, utility::Matrix& matrix);

// Adds the offsets to the matrix's translation.
void AddTranslation(float dx, float dy, utility::Matrix& matrix);

// RenderTransform="m11,m12,m21,m22,dx,dy": the four coefficients with four digits, the offsets with two, and
// every element of magnitude at most 0.001 written as 0, which removes what sines and cosines leave at
// multiples of 90 degrees. A matrix whose elements cannot be read is a std::logic_error
// "Matrix.GetElements failed.".
std::wstring FormatRenderTransform(const utility::Matrix& matrix);

}  // namespace base::xps

#include "xps/pagerewrite/PageTransform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "xps/pagerewrite/MarkupText.h"

namespace base::xps
{
namespace
{

constexpr std::array<float, 6> kIdentity = {1, 0, 0, 1, 0, 0};
constexpr std::size_t kDx = 4;
constexpr std::size_t kDy = 5;
constexpr std::size_t kCoefficients = 4;
// Elements this small are what sines and cosines leave at multiples of 90 degrees.
constexpr float kNegligible = 0.001F;
constexpr int kCoefficientDigits = 4;
constexpr int kOffsetDigits = 2;

}  // namespace

void SetRotateScaleTransform(const PageRect& page, float angle, float scale, utility::Matrix& matrix)
{
    matrix.SetElements(kIdentity);
    matrix.Rotate(angle);
    matrix.Scale(scale, scale);
    std::array<utility::MatrixPoint, 4> corners = {{
        {0, 0},
        {page.width, 0},
        {0, page.height},
        {page.width, page.height},
    }};
    matrix.TransformPoints(corners.data(), static_cast<int>(corners.size()));
    float minX = 0;
    float minY = 0;
    for (const utility::MatrixPoint& corner : corners)
    {
        minX = std::min(minX, corner.x);
        minY = std::min(minY, corner.y);
    }
    AddTranslation(-minX, -minY, matrix);
}

void AddTranslation(float dx, float dy, utility::Matrix& matrix)
{
    std::array<float, 6> elements{};
    matrix.GetElements(elements);
    elements[kDx] += dx;
    elements[kDy] += dy;
    matrix.SetElements(elements);
}

std::wstring FormatRenderTransform(const utility::Matrix& matrix)
{
    std::array<float, 6> elements{};
    if (!matrix.GetElements(elements))
    {
        throw std::logic_error("Matrix.GetElements failed.");
    }
    std::wstring text = L"RenderTransform=\"";
    for (std::size_t index = 0; index < elements.size(); ++index)
    {
        const float element = std::abs(elements[index]) <= kNegligible ? 0.0F : elements[index];
        if (index > 0)
        {
            text += L',';
        }
        text += FormatMarkupNumber(element, index < kCoefficients ? kCoefficientDigits : kOffsetDigits);
    }
    text += L'"';
    return text;
}

}  // namespace base::xps

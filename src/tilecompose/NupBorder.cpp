/*
 * Builds the markup of a cell's border in two pieces, geometry first and stroke second, which form
 * one self-closing tag when joined in that order.
 */
#include "NupBorder.h"

#include "xps/pagerewrite/MarkupText.h"

namespace tilecompose
{
namespace
{

constexpr int kCoordinateDigits = 2;

// Residues go before formatting, so 0.0005 is written as plain 0.
std::wstring Point(float x, float y)
{
    return base::xps::FormatMarkupNumber(base::xps::sheet::DropResidue(x), kCoordinateDigits) + L"," +
           base::xps::FormatMarkupNumber(base::xps::sheet::DropResidue(y), kCoordinateDigits);
}

}  // namespace

std::wstring FormatBorderPath(const Rect& cell)
{
    return L"Path Data=\"F1 M " + Point(cell.left, cell.top) + L" L " + Point(cell.right, cell.top) + L" " +
           Point(cell.right, cell.bottom) + L" " + Point(cell.left, cell.bottom) + L" " + Point(cell.left, cell.top) +
           L"\"";
}

std::wstring FormatBorderStroke()
{
    return L" Stroke=\"#ff000000\" StrokeThickness=\"0.5\" /";
}

}  // namespace tilecompose

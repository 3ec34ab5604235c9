#pragma once

#include <cstdint>

#include "imaging/CST/CstLine.h"
#include "imaging/CST/CstState.h"
#include "imaging/IDlutParameter.h"

// The conversions of one raster line. Every conversion first lays each pixel over white by its alpha; the
// arithmetic is integer throughout and fixes every output byte.
namespace base::imaging::cst
{

// A colour byte c of a pixel with alpha a laid over white: 255 for a = 0, c for a = 255, else
// 255 + floor((c - 255) x a / 256), which lies between 1 and 255.
constexpr std::uint8_t Cst_Composite(std::uint8_t c, std::uint8_t a)
{
    constexpr int kWhite = 255;
    constexpr int kOpaque = 255;
    constexpr int kAlphaShift = 8;
    if (a == 0)
    {
        return kWhite;
    }
    if (a == kOpaque)
    {
        return c;
    }
    // An arithmetic shift: the product is negative or zero.
    return static_cast<std::uint8_t>(kWhite + ((static_cast<int>(c) - kWhite) * static_cast<int>(a) >> kAlphaShift));
}

// Converts a line by the state's mode: K (mode 5) by the weighted sum, inverted; CMYK (mode 3) through the
// Image plane's table, or by black extraction when that plane has no table. Answers 0.
int Cst_ConvertLine(const CstState* pState, const CstLine* pIn, const CstLine* pOut);

// CMYK without a table: c, m, y are the inverted red, green, blue, and the black they share goes to K. Writes
// nothing when the output stride is below 4.
void Cst_ConvertLineUcr(const CstLine* pIn, const CstLine* pOut);

// CMYK through the table's curves and tetrahedral interpolation of its grid. Alpha is the byte three behind
// channel 0.
void Cst_ConvertLineDlut(const DlutTable* pTable, const CstLine* pIn, const CstLine* pOut);

// C, M, Y, K for the curve outputs of blue, green and red. All three 255 give no ink whatever the grid holds.
void Cst_InterpolateTetra(const DlutTable* pTable, std::uint8_t t0, std::uint8_t t1, std::uint8_t t2, std::uint8_t* pC,
                          std::uint8_t* pM, std::uint8_t* pY, std::uint8_t* pK);

// (151 g + 77 r + 28 b) / 256 of the composited pixel into output channel 0, not inverted.
void Cst_ConvertLineGray(const CstLine* pIn, const CstLine* pOut);

}  // namespace base::imaging::cst

// The matrix functions. A matrix is six single-precision elements of the affine map on row vectors
// [x y 1] * | m11 m12 0 |
//           | m21 m22 0 |
//           | dx  dy  1 |
// so that composing "first A, then B" is the product A * B. Products are taken in double precision and stored
// in single, as the library keeps its matrices.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <numbers>

#include <gdiplus.h>

#include "gdiplus/LibraryState.h"

namespace Gdiplus
{

// What a matrix handle points to. A new one is the identity, which leaves points where they are.
// The order of the members matters: GdipSetMatrixElements fills them by position.
class GpMatrix
{
public:
    REAL m11 = 1;
    REAL m12 = 0;
    REAL m21 = 0;
    REAL m22 = 1;
    REAL dx = 0;
    REAL dy = 0;
};

}  // namespace Gdiplus

namespace
{

using namespace Gdiplus;

// The double-precision form in which products are computed. Widen and the operations passed to
// Combine fill it by position, so its members must keep this order.
struct Affine
{
    double m11;
    double m12;
    double m21;
    double m22;
    double dx;
    double dy;
};

Affine Widen(const GpMatrix& matrix)
{
    return {matrix.m11, matrix.m12, matrix.m21, matrix.m22, matrix.dx, matrix.dy};
}

// The map that applies first, then second.
Affine Compose(const Affine& first, const Affine& second)
{
    return {
        first.m11 * second.m11 + first.m12 * second.m21,
        first.m11 * second.m12 + first.m12 * second.m22,
        first.m21 * second.m11 + first.m22 * second.m21,
        first.m21 * second.m12 + first.m22 * second.m22,
        first.dx * second.m11 + first.dy * second.m21 + second.dx,
        first.dx * second.m12 + first.dy * second.m22 + second.dy,
    };
}

// Rounds back to single precision, so a long chain of operations rounds once per operation and not
// once at its end.
void Store(const Affine& value, GpMatrix& matrix)
{
    matrix.m11 = static_cast<REAL>(value.m11);
    matrix.m12 = static_cast<REAL>(value.m12);
    matrix.m21 = static_cast<REAL>(value.m21);
    matrix.m22 = static_cast<REAL>(value.m22);
    matrix.dx = static_cast<REAL>(value.dx);
    matrix.dy = static_cast<REAL>(value.dy);
}

// The order comes from the caller as a plain enumeration, which can hold a value outside its named
// constants.
bool IsKnownOrder(MatrixOrder order)
{
    return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

// Prepended, the operation applies to a point before the matrix; appended, after it.
Status Combine(GpMatrix* matrix, const Affine& operation, MatrixOrder order)
{
    if (!tesklayer::gdiplus::IsStarted())
    {
        return GdiplusNotInitialized;
    }
    if (!matrix || !IsKnownOrder(order))
    {
        return InvalidParameter;
    }
    const Affine current = Widen(*matrix);
    // With a matrix that moves by (10, 0) and an operation that scales by 2, prepending keeps dx
    // at 10 and sends x = 1 to 12; appending makes dx 20 and sends it to 22.
    Store(order == MatrixOrderPrepend ? Compose(operation, current) : Compose(current, operation), *matrix);
    return Ok;
}

}  // namespace

namespace Gdiplus::DllExports
{

GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix)
{
    if (!tesklayer::gdiplus::IsStarted())
    {
        return GdiplusNotInitialized;
    }
    if (!matrix)
    {
        return InvalidParameter;
    }
    // The handle owns the matrix from here; GdipDeleteMatrix takes it back.
    auto created = std::unique_ptr<GpMatrix>(new (std::nothrow) GpMatrix);
    if (!created)
    {
        return OutOfMemory;
    }
    *matrix = created.release();
    return Ok;
}

// Unlike its neighbours this does not ask whether the library is started, so a matrix can still be
// released after the last shut-down.
GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix)
{
    if (!matrix)
    {
        return InvalidParameter;
    }
    // Frees the matrix when it leaves scope; the handle must not be used again.
    std::unique_ptr<GpMatrix> owned(matrix);
    return Ok;
}

GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    if (!tesklayer::gdiplus::IsStarted())
    {
        return GdiplusNotInitialized;
    }
    if (!matrix)
    {
        return InvalidParameter;
    }
    *matrix = GpMatrix{m11, m12, m21, m22, dx, dy};
    return Ok;
}

GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut)
{
    if (!tesklayer::gdiplus::IsStarted())
    {
        return GdiplusNotInitialized;
    }
    if (!matrix || !matrixOut)
    {
        return InvalidParameter;
    }
    // This order is the contract with the caller, whose array must have room for six elements.
    const REAL elements[] = {matrix->m11, matrix->m12, matrix->m21, matrix->m22, matrix->dx, matrix->dy};
    std::copy(std::begin(elements), std::end(elements), matrixOut);
    return Ok;
}

// The angle is in degrees. At 90 the cosine is about 0 and the sine 1, so the point (1, 0) goes to
// (0, 1): clockwise where y points down. The checks on library, matrix and order are left to
// Combine.
GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order)
{
    const double radians = static_cast<double>(angle) * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return Combine(matrix, {cosine, sine, -sine, cosine, 0, 0}, order);
}

GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order)
{
    return Combine(matrix, {scaleX, 0, 0, scaleY, 0, 0}, order);
}

GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count)
{
    if (!tesklayer::gdiplus::IsStarted())
    {
        return GdiplusNotInitialized;
    }
    // A count of zero is refused too, not treated as nothing to do.
    if (!matrix || !points || count <= 0)
    {
        return InvalidParameter;
    }
    const Affine map = Widen(*matrix);
    for (INT i = 0; i < count; ++i)
    {
        // Both coordinates are read before either is written, as the new Y still depends on the
        // old X.
        const double x = points[i].X;
        const double y = points[i].Y;
        points[i].X = static_cast<REAL>(x * map.m11 + y * map.m21 + map.dx);
        points[i].Y = static_cast<REAL>(x * map.m12 + y * map.m22 + map.dy);
    }
    return Ok;
}

}  // namespace Gdiplus::DllExports

// The owner of a GDI+ matrix: a 3x2 affine matrix m11, m12, m21, m22, dx, dy applied to row vectors,
// x' = x m11 + y m21 + dx and y' = x m12 + y m22 + dy. Every call that fails records its status, which the caller
// may look at; only reading the elements is checked by the page transforms.
#pragma once

#include <array>
#include <vector>

#include <gdiplus.h>

namespace base::utility
{

struct MatrixPoint
{
    float x;
    float y;
};

class Matrix
{
public:
    // The identity.
    Matrix();
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;
    ~Matrix();

    // Both in GDI+ prepend order: the new operation is applied to points before the existing ones.
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void SetElements(const std::array<float, 6>& elements);
    // False when the matrix could not give them.
    bool GetElements(std::array<float, 6>& elements) const;
    void TransformPoints(MatrixPoint* points, int count) const;

    // The status of the last call that failed, Ok while none has.
    Gdiplus::Status GetLastStatus() const { return m_lastStatus; }

private:
    void Record(Gdiplus::GpStatus status) const;

    Gdiplus::GpMatrix* m_pMatrix = nullptr;
    mutable Gdiplus::Status m_lastStatus = Gdiplus::Ok;
};

}  // namespace base::utility

#include "xps/pagerewrite/Matrix.h"

namespace base::utility
{

Matrix::Matrix()
{
    Record(Gdiplus::GdipCreateMatrix(&m_pMatrix));
}

Matrix::~Matrix()
{
    if (m_pMatrix)
    {
        Gdiplus::GdipDeleteMatrix(m_pMatrix);
    }
}

void Matrix::Rotate(float angle)
{
    Record(Gdiplus::GdipRotateMatrix(m_pMatrix, angle, Gdiplus::MatrixOrderPrepend));
}

void Matrix::Scale(float sx, float sy)
{
    Record(Gdiplus::GdipScaleMatrix(m_pMatrix, sx, sy, Gdiplus::MatrixOrderPrepend));
}

void Matrix::SetElements(const std::array<float, 6>& e)
{
    Record(Gdiplus::GdipSetMatrixElements(m_pMatrix, e[0], e[1], e[2], e[3], e[4], e[5]));
}

bool Matrix::GetElements(std::array<float, 6>& elements) const
{
    const Gdiplus::GpStatus status = Gdiplus::GdipGetMatrixElements(m_pMatrix, elements.data());
    Record(status);
    return status == Gdiplus::Ok;
}

void Matrix::TransformPoints(MatrixPoint* points, int count) const
{
    std::vector<Gdiplus::PointF> gdiPoints;
    gdiPoints.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int index = 0; index < count; ++index)
    {
        gdiPoints.emplace_back(points[index].x, points[index].y);
    }
    const Gdiplus::GpStatus status = Gdiplus::GdipTransformMatrixPoints(m_pMatrix, gdiPoints.data(), count);
    Record(status);
    if (status != Gdiplus::Ok)
    {
        return;
    }
    for (int index = 0; index < count; ++index)
    {
        points[index] = {gdiPoints[static_cast<std::size_t>(index)].X, gdiPoints[static_cast<std::size_t>(index)].Y};
    }
}

void Matrix::Record(Gdiplus::GpStatus status) const
{
    if (status != Gdiplus::Ok)
    {
        m_lastStatus = status;
    }
}

}  // namespace base::utility

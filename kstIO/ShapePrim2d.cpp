#include "kstIO/ShapePrim2d.h"

#include "framework/Exception.h"
#include "kstIO/PlanHitTest.h"
#include "render/I2DRenderer.h"

namespace
{

[[nodiscard]] int FillStyleFor(bool fill) noexcept
{
    return fill ? FillStyle::Solid : FillStyle::Hollow;
}

} // namespace

CLine2d::CLine2d(const CPoint2& from, const CPoint2& to) : CPrim2d({from, to}) {}

void CLine2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.DrawLine(m_points[0], m_points[1]);
}

CRect2d::CRect2d(const CPoint2& corner, const CPoint2& oppositeCorner)
    : CPrim2d({corner, oppositeCorner})
{
}

void CRect2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.FillRect(m_points[0], m_points[1], FillStyleFor(fill));
}

bool CRect2d::HitTest(const CPoint2& point) const
{
    return PointInPolygon(m_points.data(), GetPointCount(), point);
}

CRectLine::CRectLine(const CPoint2& from, const CPoint2& to, int width)
    : CPrim2d({from, to}), m_width(width)
{
}

void CRectLine::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.DrawThickLine(m_points[0], m_points[1], m_width);
}

bool CRectLine::HitTest(const CPoint2& point) const
{
    return PointInPolygon(m_points.data(), GetPointCount(), point);
}

CArc2d::CArc2d(const CPoint2& corner, const CPoint2& oppositeCorner, const CPoint2& start,
               const CPoint2& end)
    : CPrim2d({corner, oppositeCorner, start, end})
{
}

void CArc2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.DrawArcInBox(m_points[0], m_points[1], m_points[2], m_points[3]);
}

CTri2d::CTri2d(const CPoint2& a, const CPoint2& b, const CPoint2& c) : CPrim2d({a, b, c}) {}

void CTri2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.DrawPolygon(m_points.data(), 3, true, FillStyleFor(fill));
}

bool CTri2d::HitTest(const CPoint2& point) const
{
    return PointInTriangle(m_points[0], m_points[1], m_points[2], point);
}

void CPoly2d::CheckPointCount(int count)
{
    // A count out of range is a damaged record, reported as a corrupt file
    // whichever reader meets it.
    if (!IsValidPointCount(count))
        AfxThrowArchiveException(CArchiveException::badSchema);
}

CPoly2d::CPoly2d(const CPoint2* points, int count)
{
    CheckPointCount(count);
    if (count > 0 && !points)
        AfxThrowArchiveException(CArchiveException::generic);
    if (count > 0)
        m_points.assign(points, points + count);
}

CPoly2d::CPoly2d(std::vector<CPoint2> points)
{
    if (points.size() > static_cast<std::size_t>(kMaxPoints))
        AfxThrowArchiveException(CArchiveException::badSchema);
    m_points = std::move(points);
}

void CPoly2d::Draw(I2DRenderer& renderer, bool fill) const
{
    if (m_points.empty())
        return;
    renderer.DrawPolygon(m_points.data(), GetPointCount(), true, FillStyleFor(fill));
}

bool CPoly2d::HitTest(const CPoint2& point) const
{
    return PointInPolygon(m_points.data(), GetPointCount(), point);
}

#include "kstIO/InPlaceEditStub.h"

#include "foundation/GeometryOps.h"
#include "framework/Archive.h"
#include "render/I2DRenderer.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(XInPlaceEditStub, CObject, VERSIONABLE_SCHEMA | XInPlaceEditStub::kCurrentSchema)

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 180.0 / kPi;

// The schemas that added a field.
constexpr int kSchemaWithTextSize = 2;
constexpr int kSchemaWithAngle = 3;

} // namespace

XInPlaceEditStub::XInPlaceEditStub()
{
    UpdateOutline();
}

XInPlaceEditStub::XInPlaceEditStub(const CString& text, const CPoint2& anchor,
                                   const CPoint2& corner, double textSize, double angle)
    : m_text(text), m_anchor(anchor), m_corner(corner), m_textSize(textSize), m_angle(angle)
{
    UpdateOutline();
}

void XInPlaceEditStub::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_text << m_anchor.x << m_anchor.y << m_corner.x << m_corner.y << m_textSize
           << m_angle;
    }
    else
    {
        // A stub read in place, without a class record, has no stored schema
        // and is taken to be in the current one.
        const int schema = GetSchemaVersion(ar);
        const bool bKnown = schema >= 0;
        ar >> m_text >> m_anchor.x >> m_anchor.y >> m_corner.x >> m_corner.y;
        if (!bKnown || schema >= kSchemaWithTextSize)
            ar >> m_textSize;
        if (!bKnown || schema >= kSchemaWithAngle)
            ar >> m_angle;
    }
    UpdateOutline();
}

CRegion2 XInPlaceEditStub::GetRotatedExtents() const noexcept
{
    CRegion2 extents;
    for (const OutlinePoint& point : m_outline)
    {
        extents.x.Include(point.x);
        extents.y.Include(point.y);
    }
    return extents;
}

bool XInPlaceEditStub::HitTest(const CPoint2& point) const noexcept
{
    // Even-odd rule: a ray to the right of the point crosses the outline an
    // odd number of times when the point is inside.
    bool bInside = false;
    for (std::size_t i = 0, j = m_outline.size() - 1; i < m_outline.size(); j = i++)
    {
        const double xi = m_outline[i].x;
        const double yi = m_outline[i].y;
        const double xj = m_outline[j].x;
        const double yj = m_outline[j].y;
        if ((yi > point.y) != (yj > point.y) &&
            point.x < (xj - xi) * (point.y - yi) / (yj - yi) + xi)
            bInside = !bInside;
    }
    return bInside;
}

void XInPlaceEditStub::Draw(I2DRenderer& renderer) const
{
    const COLORREF previousColor = renderer.SetColor(m_color);
    LOGFONTA previousFont{};
    renderer.SetFontByName(previousFont, "Arial", 8, 0);
    const int previousMode = renderer.SetBkMode(TRANSPARENT);

    CRegion2 box;
    box.x = CRange(std::max(m_anchor.x, m_corner.x), std::min(m_anchor.x, m_corner.x));
    box.y = CRange(std::max(m_anchor.y, m_corner.y), std::min(m_anchor.y, m_corner.y));
    renderer.DrawScaledText(m_text, box, m_textSize, m_angle);

    renderer.SetColor(previousColor);
    LOGFONTA replacedFont{};
    renderer.SetFont(replacedFont, previousFont);
    renderer.SetBkMode(previousMode);
}

void XInPlaceEditStub::Transform(const CMatrix& matrix)
{
    if (matrix.IsIdentity())
        return;

    // The angle travels as a direction point one unit from the centre.
    const double radians = m_angle / kDegreesPerRadian;
    const CPoint2 direction(m_center.x + std::cos(radians), m_center.y + std::sin(radians));
    const CPoint2 center = TransformPoint2(m_center, matrix);
    const CPoint2 newDirection = TransformPoint2(direction, matrix);

    const double halfWidth = (m_corner.x - m_anchor.x) / 2.0;
    const double halfHeight = (m_anchor.y - m_corner.y) / 2.0;
    m_anchor = CPoint2(center.x - halfWidth, center.y + halfHeight);
    m_corner = CPoint2(center.x + halfWidth, center.y - halfHeight);

    double angle =
        std::atan2(newDirection.y - center.y, newDirection.x - center.x) * kDegreesPerRadian;
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle rounds up to 360 itself.
    if (angle >= 360.0)
        angle = 0.0;
    m_angle = angle;
    UpdateOutline();
}

void XInPlaceEditStub::UpdateOutline() noexcept
{
    m_center = CPoint2((std::min(m_anchor.x, m_corner.x) + std::max(m_anchor.x, m_corner.x)) / 2.0,
                       (std::min(m_anchor.y, m_corner.y) + std::max(m_anchor.y, m_corner.y)) / 2.0);
    CMatrix rotation;
    rotation.SetTransform(m_center.x, m_center.y, 0.0, m_angle, 0.0, m_center.x, m_center.y, 0.0);
    const CPoint2 corners[] = {m_anchor, CPoint2(m_corner.x, m_anchor.y), m_corner,
                               CPoint2(m_anchor.x, m_corner.y)};
    for (std::size_t i = 0; i < m_outline.size(); ++i)
    {
        const CPoint2 turned = TransformPoint2(corners[i], rotation);
        m_outline[i] = {static_cast<float>(turned.x), static_cast<float>(turned.y)};
    }
}

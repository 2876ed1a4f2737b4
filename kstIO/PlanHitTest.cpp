#include "kstIO/PlanHitTest.h"

#include <algorithm>

namespace
{

// Ten per full crossing of the ray to the right of the point; an edge that
// starts or ends on the ray's line gives half of one.
constexpr int kFullCrossing = 10;
constexpr int kHalfCrossing = 5;

[[nodiscard]] double Cross(const CPoint2& u, const CPoint2& v) noexcept
{
    return u.x * v.y - u.y * v.x;
}

[[nodiscard]] CPoint2 Minus(const CPoint2& p, const CPoint2& q) noexcept
{
    return CPoint2(p.x - q.x, p.y - q.y);
}

} // namespace

bool PointInPolygon(const CPoint2* points, int count, const CPoint2& point) noexcept
{
    if (!points || count < 3)
        return false;
    int winding = 0;
    for (int i = 0; i < count; ++i)
    {
        const int j = i + 1 == count ? 0 : i + 1;
        const CPoint2 a = Minus(points[i], point);
        const CPoint2 b = Minus(points[j], point);
        if (a.y * b.y < 0.0)
        {
            const double crossingX = (b.x - a.x) * a.y / (a.y - b.y) + a.x;
            if (crossingX > 0.0)
                winding += a.y < 0.0 ? kFullCrossing : -kFullCrossing;
        }
        else if (a.y == 0.0 && b.y == 0.0)
        {
            // An edge lying on the line neither enters nor leaves; the edges
            // either side of it give the half steps. Counting it would make
            // points left of a horizontal edge, outside the polygon, hit.
        }
        else if (a.y == 0.0 && a.x > 0.0)
            winding += b.y > 0.0 ? kHalfCrossing : -kHalfCrossing;
        else if (b.y == 0.0 && b.x > 0.0)
            winding += a.y < 0.0 ? kHalfCrossing : -kHalfCrossing;
    }
    return winding != 0;
}

bool PointInTriangle(const CPoint2& a, const CPoint2& b, const CPoint2& c,
                     const CPoint2& point) noexcept
{
    const double h = Cross(Minus(c, b), Minus(point, b));
    const double s1 = Cross(Minus(a, c), Minus(point, c));
    const double s2 = Cross(Minus(b, a), Minus(point, a));
    if (h != 0.0)
        return s1 * h >= 0.0 && s2 * h >= 0.0;
    // The point is on the line through b and c (or the triangle has no
    // area): it hits only on the triangle itself, not on that line's
    // continuation.
    if ((s1 < 0.0 && s2 > 0.0) || (s1 > 0.0 && s2 < 0.0))
        return false;
    return point.x >= std::min({a.x, b.x, c.x}) && point.x <= std::max({a.x, b.x, c.x}) &&
           point.y >= std::min({a.y, b.y, c.y}) && point.y <= std::max({a.y, b.y, c.y});
}

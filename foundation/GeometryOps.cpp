/*
 * Works directly on coordinates and matrix elements, keeping no state.
 */
#include "foundation/GeometryOps.h"

#include <cmath>

double GetDistance(const CPoint3& a, const CPoint3& b) noexcept
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// With m the identity except m12 = 5 and m13 = 7, (1, 2) maps to (6, 9).
CPoint2 TransformPoint2(const CPoint2& point, const CMatrix& m) noexcept
{
    return {m[0] * point.x + m[4] * point.y + m[12], m[1] * point.x + m[5] * point.y + m[13]};
}

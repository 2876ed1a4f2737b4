#include "foundation/Point3.h"

#include "foundation/Matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double CPoint3::Length() const noexcept
{
    return std::sqrt(x * x + y * y + z * z);
}

void CPoint3::Normalize() noexcept
{
    const double length = Length();
    if (length == 0.0)
        return;
    x /= length;
    y /= length;
    z /= length;
}

CPoint3& CPoint3::Transform(const CMatrix& m) noexcept
{
    const double px = x, py = y, pz = z;
    x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    z = px * m[2] + py * m[6] + pz * m[10] + m[14];
    return *this;
}

double CPoint3::AngleTo(const CPoint3& v) const noexcept
{
    const double cosine = Dot(v) / (v.Length() * Length() + 1e-9);
    // Rounding of nearly parallel long vectors can step just outside acos's domain.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

double CPoint3::AngleDegreesTo(const CPoint3& v) const noexcept
{
    return AngleTo(v) * 180.0 / std::numbers::pi;
}

bool CPoint3::IsParallelTo(const CPoint3& v) const noexcept
{
    const double cosine = Dot(v) / (v.Length() * Length());
    return (cosine > 0.999999999 && cosine < 1.000000001) ||
           (cosine > -1.000000001 && cosine < -0.999999999);
}

CPoint3 ComputeNormal(const CPoint3& a, const CPoint3& b, const CPoint3& c) noexcept
{
    CPoint3 normal = (c - b).Cross(a - b);
    normal.Normalize();
    return normal;
}

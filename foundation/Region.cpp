#include "foundation/Region.h"

#include <algorithm>
#include <cfloat>

namespace
{

constexpr float kRayBound = 99999.0f;

bool ClampValue(double& value, const CRange& range) noexcept
{
    if (value > range.largest)
    {
        value = range.largest;
        return true;
    }
    if (value < range.smallest)
    {
        value = range.smallest;
        return true;
    }
    return false;
}

// Limits beyond float's range (the empty markers among them) become the
// largest floats instead of an undefined conversion.
float ToFloat(double value) noexcept
{
    return static_cast<float>(
        std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

bool OutsideRange(float value, const CRange& range) noexcept
{
    return !(value > ToFloat(range.smallest) - 1e-9f && value < ToFloat(range.largest) + 1e-9f);
}

// Narrows [nearT, farT] by one axis's slab; false when the ray misses it.
bool ClipBySlab(float origin, float direction, const CRange& range, float& nearT,
                float& farT) noexcept
{
    if (direction == 0.0f)
        return !OutsideRange(origin, range);
    const float t1 = (ToFloat(range.largest) - origin) / direction;
    const float t2 = (ToFloat(range.smallest) - origin) / direction;
    nearT = std::max(nearT, std::min(t1, t2));
    farT = std::min(farT, std::max(t1, t2));
    return !(farT < nearT);
}

} // namespace

bool CRegion3::ClampPoint(CPoint3& point) const noexcept
{
    bool changed = ClampValue(point.x, x);
    changed = ClampValue(point.y, y) || changed;
    changed = ClampValue(point.z, z) || changed;
    return changed;
}

bool CRegion3::IntersectRay(const CPoint3& origin, const CPoint3& direction, float* nearT,
                            float* farT) const noexcept
{
    // An empty box has nothing to meet; its markers would otherwise act as
    // an unbounded slab.
    if (IsEmpty())
        return false;
    // Starting from the bounds makes the first axis's clamp of its
    // parameters to +-99999 the same step as the narrowing of the others.
    float tNear = -kRayBound;
    float tFar = kRayBound;
    if (!ClipBySlab(ToFloat(origin.x), ToFloat(direction.x), x, tNear, tFar) ||
        !ClipBySlab(ToFloat(origin.y), ToFloat(direction.y), y, tNear, tFar) ||
        !ClipBySlab(ToFloat(origin.z), ToFloat(direction.z), z, tNear, tFar))
        return false;
    if (!(tNear >= 0.0f || tFar >= 0.0f))
        return false;
    if (nearT)
        *nearT = tNear;
    if (farT)
        *farT = tFar;
    return true;
}

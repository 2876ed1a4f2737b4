/*
 * Projects a point through a pinhole camera to window coordinates by plain vector arithmetic:
 * camera axes, offset from the eye, perspective division, scaling to pixels.
 */
#include "tests/support/CameraProjection.h"

#include <cmath>
#include <numbers>

namespace kst::testdoc
{

WindowPosition ProjectThroughCamera(const CPoint3& point, const CPoint3& eye, const CPoint3& target,
                                    const CPoint3& up, double fieldOfView, int width, int height)
{
    // Camera axes: forward, right and up as a pinhole camera has them.
    CPoint3 forward = target - eye;
    forward.Normalize();
    CPoint3 right = forward.Cross(up);
    right.Normalize();
    const CPoint3 trueUp = right.Cross(forward);

    const CPoint3 offset = point - eye;
    const double depth = offset.Dot(forward);
    // fieldOfView is the full vertical angle in degrees; dividing by 360 also halves it, so 90
    // gives 1.
    const double focal = 1.0 / std::tan(fieldOfView * std::numbers::pi / 360.0);
    const double aspect = static_cast<double>(width) / height;
    const double ndcX = offset.Dot(right) / depth * focal / aspect;
    const double ndcY = offset.Dot(trueUp) / depth * focal;
    // The target lands at half the width and height; y grows upwards.
    return {(ndcX + 1.0) * 0.5 * width, (ndcY + 1.0) * 0.5 * height};
}

} // namespace kst::testdoc

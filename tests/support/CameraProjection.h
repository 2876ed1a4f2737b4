#pragma once
// Where a world point lands in a window under a perspective camera, worked
// out from the camera's definition (a pinhole looking from the eye at the
// target, a vertical field of view) rather than taken from a renderer.

#include "foundation/Point3.h"

namespace kst::testdoc
{

// Pixels, x from the left, y from the bottom.
struct WindowPosition
{
    double x = 0.0;
    double y = 0.0;
};

// The point's place in a window of width x height; fieldOfView is the
// vertical one, in degrees.
[[nodiscard]] WindowPosition ProjectThroughCamera(const CPoint3& point, const CPoint3& eye,
                                                  const CPoint3& target, const CPoint3& up,
                                                  double fieldOfView, int width, int height);

} // namespace kst::testdoc

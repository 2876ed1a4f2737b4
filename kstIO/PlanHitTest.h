#pragma once
// The two point-in-shape rules by which plan primitives are picked, in plan
// units and without tolerance.

#include "foundation/Point2.h"

// Winding test with half steps for vertices on the point's horizontal line,
// so that a vertex shared by two edges counts once. Fewer than three points
// never hit.
[[nodiscard]] bool PointInPolygon(const CPoint2* points, int count, const CPoint2& point) noexcept;

// Points on an edge or a vertex hit.
[[nodiscard]] bool PointInTriangle(const CPoint2& a, const CPoint2& b, const CPoint2& c,
                                   const CPoint2& point) noexcept;

#pragma once
// Two geometry operations shared across the program.

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Point3.h"

// The Euclidean distance of two points.
[[nodiscard]] double GetDistance(const CPoint3& a, const CPoint3& b) noexcept;

// Maps (x, y) by the matrix's 2D affine part: x' = m0 x + m4 y + m12,
// y' = m1 x + m5 y + m13.
[[nodiscard]] CPoint2 TransformPoint2(const CPoint2& point, const CMatrix& m) noexcept;

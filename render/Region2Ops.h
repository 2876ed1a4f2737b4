#pragma once
// Two operations on world rectangles that the 2D renderers place text and
// measure boxes with.

#include "foundation/Matrix.h"
#include "foundation/Region.h"

// The bounding rectangle of the box's four corners after the matrix; an
// empty box gives an empty rectangle.
[[nodiscard]] CRegion2 TransformBounds(const CRegion2& box, const CMatrix& transform) noexcept;

// Shifts box by the least amount that brings it inside area: in x its left
// edge, or else its right edge, onto area's edge where it sticks out, then
// in y its bottom edge, or else its top edge. True when box moved; false,
// leaving it unchanged, when it is wider or taller than area (1e-9
// tolerance) or already lies inside.
bool MoveInside(const CRegion2& area, CRegion2& box) noexcept;

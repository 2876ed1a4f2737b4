/*
 * Fits 2D rectangles to a transform and to an enclosing area, one axis at a time. MoveInside
 * checks that both axes fit before it changes either, so a refused box is untouched.
 */
#include "render/Region2Ops.h"

#include "foundation/GeometryOps.h"

CRegion2 TransformBounds(const CRegion2& box, const CMatrix& transform) noexcept
{
    CRegion2 result;
    if (box.IsEmpty())
        return result;
    // A rotation can make any corner the extreme one, so all four are needed: the unit square
    // turned by 45 degrees spans about -0.707 to 0.707 in x and 0 to 1.414 in y.
    const CPoint2 corners[] = {{box.x.smallest, box.y.smallest},
                               {box.x.largest, box.y.smallest},
                               {box.x.largest, box.y.largest},
                               {box.x.smallest, box.y.largest}};
    for (const CPoint2& corner : corners)
    {
        const CPoint2 p = TransformPoint2(corner, transform);
        result.x.Include(p.x);
        result.y.Include(p.y);
    }
    return result;
}

namespace
{

// The shift that brings [smallest, largest] of range inside limits, given
// that it fits.
double ShiftInside(const CRange& limits, const CRange& range) noexcept
{
    // With limits 0 to 10, a range of -2 to 3 shifts by 2 and one of 9 to 12 by -2.
    if (range.smallest < limits.smallest)
        return limits.smallest - range.smallest;
    if (range.largest > limits.largest)
        return limits.largest - range.largest;
    return 0.0;
}

} // namespace

bool MoveInside(const CRegion2& area, CRegion2& box) noexcept
{
    if (area.IsEmpty() || box.IsEmpty())
        return false;
    const double tolerance = 1e-9;
    if (box.x.largest - box.x.smallest > area.x.largest - area.x.smallest + tolerance ||
        box.y.largest - box.y.smallest > area.y.largest - area.y.smallest + tolerance)
        return false;
    const double dx = ShiftInside(area.x, box.x);
    const double dy = ShiftInside(area.y, box.y);
    if (dx == 0.0 && dy == 0.0)
        return false;
    box.x.largest += dx;
    box.x.smallest += dx;
    box.y.largest += dy;
    box.y.smallest += dy;
    return true;
}

#pragma once
// Axis-aligned extents: a range of doubles per axis.
//
// A range keeps its largest value first, then its smallest; it is empty
// while it holds -DBL_MAX / +DBL_MAX, which is what a new range holds.

#include "foundation/Point3.h"

#include <cfloat>

class CRange
{
public:
    constexpr CRange() noexcept = default;
    constexpr CRange(double largestValue, double smallestValue) noexcept
        : largest(largestValue), smallest(smallestValue)
    {
    }

    constexpr bool operator==(const CRange&) const noexcept = default;

    [[nodiscard]] constexpr bool IsEmpty() const noexcept
    {
        return largest == -DBL_MAX && smallest == DBL_MAX;
    }
    constexpr void SetEmpty() noexcept
    {
        largest = -DBL_MAX;
        smallest = DBL_MAX;
    }

    // True within 1e-9 of the limits.
    [[nodiscard]] constexpr bool Contains(double value) const noexcept
    {
        return value > smallest - 1e-9 && value < largest + 1e-9;
    }

    // Widens the range to take in the value.
    constexpr void Include(double value) noexcept
    {
        if (value > largest)
            largest = value;
        if (value < smallest)
            smallest = value;
    }

    double largest = -DBL_MAX;
    double smallest = DBL_MAX;
};

// 2D extents: largest x, smallest x, largest y, smallest y.
class CRegion2
{
public:
    constexpr bool operator==(const CRegion2&) const noexcept = default;

    [[nodiscard]] constexpr bool IsEmpty() const noexcept { return x.IsEmpty() || y.IsEmpty(); }

    CRange x;
    CRange y;
};

// 3D extents: the x, y and z ranges, each largest then smallest.
class CRegion3
{
public:
    constexpr bool operator==(const CRegion3&) const noexcept = default;

    // Empty when any one axis is empty.
    [[nodiscard]] constexpr bool IsEmpty() const noexcept
    {
        return x.IsEmpty() || y.IsEmpty() || z.IsEmpty();
    }

    constexpr void Include(const CPoint3& point) noexcept
    {
        x.Include(point.x);
        y.Include(point.y);
        z.Include(point.z);
    }

    // Moves each coordinate outside its range onto the nearer limit, which
    // gives the box's nearest point; true when anything moved.
    bool ClampPoint(CPoint3& point) const noexcept;

    // Slab test of the ray origin + t * direction against the box, in single
    // precision with the ray parameters bounded to +-99999. On a hit the two
    // parameters go to whichever of nearT and farT is not null. An empty box
    // is never hit.
    [[nodiscard]] bool IntersectRay(const CPoint3& origin, const CPoint3& direction, float* nearT,
                                    float* farT) const noexcept;

    CRange x;
    CRange y;
    CRange z;
};

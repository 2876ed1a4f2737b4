#pragma once
// The shape primitives of the floor plan. Each keeps its points in the
// order in which the plan records give them.

#include "kstIO/Prim2d.h"

#include <vector>

// A segment from the first point to the second.
class CLine2d : public CPrim2d
{
public:
    CLine2d(const CPoint2& from, const CPoint2& to);

    void Draw(I2DRenderer& renderer, bool fill) const override;
    // Lines have no area to pick.
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }
};

// An axis-aligned rectangle given by two opposite corners.
class CRect2d : public CPrim2d
{
public:
    CRect2d(const CPoint2& corner, const CPoint2& oppositeCorner);

    void Draw(I2DRenderer& renderer, bool fill) const override;
    // The polygon test over two points, which never hits: a rectangle is not
    // a pick area of its own.
    [[nodiscard]] bool HitTest(const CPoint2& point) const override;
};

// A line drawn as the outline of a band of the given width, in plan units.
class CRectLine : public CPrim2d
{
public:
    CRectLine(const CPoint2& from, const CPoint2& to, int width);

    [[nodiscard]] int GetWidth() const noexcept { return m_width; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    // As for CRect2d: two points never hit.
    [[nodiscard]] bool HitTest(const CPoint2& point) const override;

private:
    int m_width;
};

// An elliptic arc: two corners of the ellipse's box, then the points whose
// rays from the centre start and end the arc.
class CArc2d : public CPrim2d
{
public:
    CArc2d(const CPoint2& corner, const CPoint2& oppositeCorner, const CPoint2& start,
           const CPoint2& end);

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }
};

class CTri2d : public CPrim2d
{
public:
    CTri2d(const CPoint2& a, const CPoint2& b, const CPoint2& c);

    void Draw(I2DRenderer& renderer, bool fill) const override;
    // Points on an edge hit.
    [[nodiscard]] bool HitTest(const CPoint2& point) const override;
};

// A closed polygon of any number of points up to kMaxPoints.
class CPoly2d : public CPrim2d
{
public:
    // The most points a plan polygon may have; a count read from a document
    // is checked against it before any point is read, so that a damaged
    // count cannot make the reader allocate without bound.
    static constexpr int kMaxPoints = 1 << 20;

    [[nodiscard]] static bool IsValidPointCount(int count) noexcept
    {
        return count >= 0 && count <= kMaxPoints;
    }
    // Throws the archive exception (generic cause) for a count outside
    // 0 .. kMaxPoints.
    static void CheckPointCount(int count);

    // count points from points; a bad count, or a null array with a count,
    // throws the archive exception (generic cause).
    CPoly2d(const CPoint2* points, int count);
    // Throws as above when there are more than kMaxPoints points.
    explicit CPoly2d(std::vector<CPoint2> points);

    // Draws nothing without points.
    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override;
};

#pragma once
// CPrim2d: one element of a view cluster's floor plan. Shape primitives
// (lines, rectangles, arcs, triangles, polygons) keep their points in plan
// units; state primitives (text, font, text angle and colour, line width)
// change the renderer's settings for the primitives after them and have no
// points, so they add nothing to a cluster's extents.
//
// The concrete kinds live in ShapePrim2d.h and StatePrim2d.h.

#include "foundation/Point2.h"

#include <vector>

class I2DRenderer;

class CPrim2d
{
public:
    virtual ~CPrim2d() = default;
    CPrim2d(const CPrim2d&) = delete;
    CPrim2d& operator=(const CPrim2d&) = delete;

    // fill is the owning cluster's choice: marked clusters draw their shapes
    // as outlines only.
    virtual void Draw(I2DRenderer& renderer, bool fill) const = 0;
    // Whether the plan point picks this primitive.
    [[nodiscard]] virtual bool HitTest(const CPoint2& point) const = 0;

    // The bounding box of the points; false, leaving the outputs alone, for a
    // primitive without points.
    [[nodiscard]] bool GetExtents(double& minX, double& minY, double& maxX,
                                  double& maxY) const noexcept;

    [[nodiscard]] int GetPointCount() const noexcept { return static_cast<int>(m_points.size()); }
    [[nodiscard]] const CPoint2& GetPoint(int index) const { return m_points.at(index); }
    [[nodiscard]] const std::vector<CPoint2>& GetPoints() const noexcept { return m_points; }

protected:
    CPrim2d() = default;
    explicit CPrim2d(std::vector<CPoint2> points) : m_points(std::move(points)) {}

    std::vector<CPoint2> m_points;
    // The one number a state primitive may carry (the line width).
    int m_value = 0;
};

/*
 * Holds the parameters of two shapes, set by a constructor or by Serialize and passed unchanged to
 * the renderer in Execute. Neither class overrides MergeInto or AddMergedSize, so the behaviour of
 * the base command applies to both.
 */
#pragma once
// Recorded solid shapes that the renderer builds itself: cylinders and
// circles. Merging keeps them in the list.

#include "foundation/Point3.h"
#include "render/RenderCommand.h"

// A cylinder between two points. The constructor copies the points and keeps radius, slices and
// stacks as passed, without a range check.
class XRenderCylinder : public IRenderCommand
{
    DECLARE_SERIAL(XRenderCylinder)

public:
    // Needed by the serialization macros: an archive creates the object empty and then calls
    // Serialize.
    XRenderCylinder() = default;
    XRenderCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                    int stacks) noexcept
        : m_start(p0), m_end(p1), m_radius(radius), m_slices(slices), m_stacks(stacks)
    {
    }

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;

    [[nodiscard]] const CPoint3& GetStart() const noexcept { return m_start; }
    [[nodiscard]] const CPoint3& GetEnd() const noexcept { return m_end; }
    [[nodiscard]] double GetRadius() const noexcept { return m_radius; }
    [[nodiscard]] int GetSlices() const noexcept { return m_slices; }
    [[nodiscard]] int GetStacks() const noexcept { return m_stacks; }

private:
    CPoint3 m_start;
    CPoint3 m_end;
    // The zeros stand only until Serialize has read the real values.
    double m_radius = 0.0;
    int m_slices = 0;
    int m_stacks = 0;
};

// A circle given by two points, a radius and one slice count; the filled flag takes the place that
// stacks have in the cylinder.
class XRenderCircle : public IRenderCommand
{
    DECLARE_SERIAL(XRenderCircle)

public:
    XRenderCircle() = default;
    XRenderCircle(const CPoint3& center, const CPoint3& axisPoint, double radius, int slices,
                  bool filled) noexcept
        : m_center(center), m_axisPoint(axisPoint), m_radius(radius), m_slices(slices),
          m_filled(filled)
    {
    }

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;

    [[nodiscard]] const CPoint3& GetCenter() const noexcept { return m_center; }
    // Kept as a point like the centre, not as a difference from it, and handed to the renderer
    // that way.
    [[nodiscard]] const CPoint3& GetAxisPoint() const noexcept { return m_axisPoint; }
    [[nodiscard]] double GetRadius() const noexcept { return m_radius; }
    [[nodiscard]] int GetSlices() const noexcept { return m_slices; }
    [[nodiscard]] bool IsFilled() const noexcept { return m_filled; }

private:
    CPoint3 m_center;
    CPoint3 m_axisPoint;
    double m_radius = 0.0;
    int m_slices = 0;
    bool m_filled = false;
};
